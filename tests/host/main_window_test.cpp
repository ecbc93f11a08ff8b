#include "host/main_window.h"

#include "main/app.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

TEST(MainWindow, CarriesTheProductTitleAndTheApplicationView) {
    App app;
    MainWindow window(app);
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Korvane Password Manager"));
    ASSERT_NE(window.centralWidget(), nullptr);
    EXPECT_EQ(window.centralWidget()->objectName(), QStringLiteral("mainView"));
}

}  // namespace
}  // namespace korvane
