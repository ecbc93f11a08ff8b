// The main of every test program: pins the environment, creates the application
// object and gives each test its own HOME.
#include "support/test_environment.h"

#include <QApplication>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

namespace {

class FreshHomePerTest : public testing::EmptyTestEventListener {
public:
    void OnTestStart(const testing::TestInfo&) override { home = std::make_unique<korvane::test::TestHome>(); }
    void OnTestEnd(const testing::TestInfo&) override { home.reset(); }

private:
    std::unique_ptr<korvane::test::TestHome> home;
};

}  // namespace

int main(int argc, char** argv) {
    korvane::test::pinProcessEnvironment();
    testing::InitGoogleMock(&argc, argv);
    QApplication app(argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshHomePerTest);
    return RUN_ALL_TESTS();
}
