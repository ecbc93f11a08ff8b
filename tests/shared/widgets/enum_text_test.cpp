#include "shared/widgets/enum_text.h"

#include <gtest/gtest.h>

namespace korvane {

enum class TrayView { Empty, Locked, Quick_access, Password_generator };

template <>
struct EnumNames<TrayView> {
    static constexpr std::string_view name = "TrayView";
    static constexpr std::array<std::string_view, 4> members{"Empty", "Locked", "Quick_access", "Password_generator"};
};

namespace {

TEST(EnumText, IsTheEnumerationNameAFullStopAndTheMemberNameAsWritten) {
    EXPECT_EQ(enumText(TrayView::Empty), "TrayView.Empty");
    EXPECT_EQ(enumText(TrayView::Quick_access), "TrayView.Quick_access");
    EXPECT_EQ(enumText(TrayView::Password_generator), "TrayView.Password_generator");
    // A value that is no member still reads as text.
    EXPECT_EQ(enumText(static_cast<TrayView>(9)), "TrayView.9");
    EXPECT_EQ(enumText(static_cast<TrayView>(-1)), "TrayView.-1");
}

}  // namespace
}  // namespace korvane
