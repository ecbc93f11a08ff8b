#include "shared/core/utils/autofill_utils.h"

#include "runtime/binary_messenger.h"
#include "runtime/method_channel.h"
#include "support/async_support.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace korvane {
namespace {

// The host's side of the autofill channel, answering with a given response.
class AutofillUtilsTest : public testing::Test {
protected:
    void answerWith(MethodResponse answer) {
        host.setMethodCallHandler([this, answer](const MethodCall& call, MethodResult result) {
            calls.push_back(call);
            result.respond(answer);
        });
    }

    std::optional<std::string> ask() {
        return test::waitForResult(AutofillUtils::getSharedDirectoryPath(messenger.app()));
    }

    BinaryMessenger messenger;
    MethodChannel host{messenger.host(), "net.korvane.pellix/autofill"};
    std::vector<MethodCall> calls;
};

TEST_F(AutofillUtilsTest, AsksTheHostForTheSharedDirectory) {
    answerWith(MethodResponse::success(ChannelValue(std::string("/home/ann/.local/share/korvane/autofill"))));

    EXPECT_EQ(ask(), "/home/ann/.local/share/korvane/autofill");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].method, "getSharedDirectoryPath");
    EXPECT_TRUE(calls[0].arguments.isNull());
}

TEST_F(AutofillUtilsTest, NoUsableDirectoryIsNone) {
    for (const ChannelValue& answer :
         {ChannelValue(), ChannelValue(std::string()), ChannelValue(std::string("rel/dir"))}) {
        SCOPED_TRACE(answer.toDebugString());
        answerWith(MethodResponse::success(answer));
        EXPECT_EQ(ask(), std::nullopt);
    }
}

TEST_F(AutofillUtilsTest, AFailedCallFailsLikeAnyHostChannelCall) {
    const std::vector<MethodResponse> failures = {
        MethodResponse::error("UNAVAILABLE", "no application group"),
        MethodResponse::notImplemented(),
        MethodResponse::success(ChannelValue(std::int64_t(7))),
    };
    for (const MethodResponse& failure : failures) {
        SCOPED_TRACE(failure.toDebugString());
        answerWith(failure);
        EXPECT_THROW(ask(), AutofillChannelError);
    }
    host.setMethodCallHandler({});  // no host handler at all
    EXPECT_THROW(ask(), AutofillChannelError);
}

}  // namespace
}  // namespace korvane
