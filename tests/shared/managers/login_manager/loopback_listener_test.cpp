#include "shared/managers/login_manager/loopback_listener.h"

#include "shared/managers/login_manager/sign_in_fixture.h"
#include "support/async_support.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

namespace korvane::test {
namespace {

// Sends raw bytes and returns the first line of the answer ("" when the
// connection closed without one). Blocks: call it off the listener's thread.
std::string sendRaw(std::uint16_t port, const std::string& bytes) {
    std::string answer;
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            (void)::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            timeval timeout{5, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
            char buffer[512];
            const ssize_t count = ::recv(fd, buffer, sizeof buffer, 0);
            if (count > 0) {
                answer.assign(buffer, std::size_t(count));
            }
        }
        ::close(fd);
    }
    return answer.substr(0, answer.find("\r\n"));
}

// The same from the listener's thread, which keeps turning meanwhile.
std::string rawExchange(std::uint16_t port, const std::string& bytes) {
    std::string answer;
    std::atomic<bool> done{false};
    std::thread client([&] {
        answer = sendRaw(port, bytes);
        done = true;
    });
    spinUntil([&] { return done.load(); });
    client.join();
    return answer;
}

QCoro::Task<std::optional<LoopbackRequest>> awaitRequest(SharedFuture<std::optional<LoopbackRequest>> future) {
    std::optional<LoopbackRequest> request = co_await future;
    co_return request;
}

TEST(LoopbackListenerTest, RequestsItCannotReadAreAnsweredAndNeverHandedOut) {
    QString error;
    auto listener = LoopbackListener::bind(0, &error);
    ASSERT_TRUE(listener) << error.toStdString();
    auto next = listener->nextRequest();

    struct Case {
        const char* name;
        std::string bytes;
        const char* status;
    };
    const std::vector<Case> cases = {
        {"not HTTP", "hello there\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"chunked body", "POST /x HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"body too large", "POST /x HTTP/1.1\r\nContent-Length: 1000000\r\n\r\n", "HTTP/1.1 413 Payload Too Large"},
        {"bad length", "POST /x HTTP/1.1\r\nContent-Length: -4\r\n\r\n", "HTTP/1.1 400 Bad Request"},
        {"header line without colon", "GET /x HTTP/1.1\r\nbroken\r\n\r\n", "HTTP/1.1 400 Bad Request"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rawExchange(listener->port(), c.bytes), c.status) << c.name;
    }
    EXPECT_FALSE(next.isReady());

    // A whole request in two pieces is handed out with its body.
    std::string answer;
    std::atomic<bool> answered{false};
    std::thread client([&] {
        answer = sendRaw(listener->port(), "POST /cb?x=1 HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc");
        answered = true;
    });
    ASSERT_TRUE(spinUntil([&] { return next.isReady(); }));
    const auto request = waitForResult(awaitRequest(next));
    ASSERT_TRUE(request);
    EXPECT_EQ(request->method, "POST");
    EXPECT_EQ(request->path, "/cb");
    EXPECT_EQ(request->query, "x=1");
    EXPECT_EQ(request->body, QByteArray("abc"));
    listener->respond(request->id, 404);
    spinUntil([&] { return answered.load(); });
    client.join();
    EXPECT_EQ(answer, "HTTP/1.1 404 Not Found");
}

}  // namespace
}  // namespace korvane::test
