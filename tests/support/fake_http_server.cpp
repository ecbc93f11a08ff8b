#include "support/fake_http_server.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <QUrlQuery>

#include <httplib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <exception>

namespace korvane::test {
namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

HttpFields queryOf(const std::string& target) {
    HttpFields fields;
    const auto mark = target.find('?');
    if (mark == std::string::npos) {
        return fields;
    }
    const QUrlQuery query(QString::fromUtf8(target.substr(mark + 1)));
    for (const auto& [name, value] : query.queryItems(QUrl::FullyDecoded)) {
        fields.emplace_back(name.toStdString(), value.toStdString());
    }
    return fields;
}

bool onApplicationThread() {
    const auto* app = QCoreApplication::instance();
    return app != nullptr && QThread::currentThread() == app->thread();
}

}  // namespace

std::string RecordedRequest::header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (equalsIgnoringCase(key, name)) {
            return value;
        }
    }
    return {};
}

std::string RecordedRequest::queryValue(std::string_view name) const {
    for (const auto& [key, value] : query) {
        if (key == name) {
            return value;
        }
    }
    return {};
}

FakeReply FakeReply::json(std::string body, int status) {
    FakeReply reply;
    reply.status = status;
    reply.body = std::move(body);
    return reply;
}

FakeReply FakeReply::text(std::string body, int status) {
    FakeReply reply = json(std::move(body), status);
    reply.contentType = "text/plain; charset=utf-8";
    return reply;
}

FakeReply FakeReply::dropped() {
    FakeReply reply;
    reply.dropConnection = true;
    return reply;
}

FakeHttpServer::FakeHttpServer() : server(std::make_unique<httplib::Server>()) {
    // One request per connection: the server never sits on an idle keep-alive
    // connection when it stops, and clients never reuse a connection the server
    // is about to close.
    server->set_keep_alive_max_count(1);

    // Every route lives in our own table so that recording, the 404 answer and
    // route changes while running all go through one place.
    const auto handler = [this](const httplib::Request& req, httplib::Response& res) { serve(req, res); };
    const std::string anyPath = ".*";
    server->Get(anyPath, handler);
    server->Post(anyPath, handler);
    server->Put(anyPath, handler);
    server->Patch(anyPath, handler);
    server->Delete(anyPath, handler);
    server->Options(anyPath, handler);

    boundPort = server->bind_to_any_port("127.0.0.1");
    if (boundPort <= 0) {
        ADD_FAILURE() << "FakeHttpServer cannot bind a loopback port";
        boundPort = 0;
        return;
    }
    listener = std::thread([this] { server->listen_after_bind(); });
    // stop() only takes effect once the accept loop runs, so wait for it here
    // rather than risk a destructor that never returns.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!server->is_running() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!server->is_running()) {
        ADD_FAILURE() << "FakeHttpServer did not start listening";
    }
}

FakeHttpServer::~FakeHttpServer() {
    stop();
}

void FakeHttpServer::stop() {
    {
        const std::lock_guard lock(mutex);
        stopping = true;
    }
    changed.notify_all();
    if (listener.joinable()) {
        server->stop();
        // Returns once the worker threads have finished their connections.
        listener.join();
    }
}

QUrl FakeHttpServer::baseUrl() const {
    QUrl base;
    base.setScheme(QStringLiteral("http"));
    base.setHost(QStringLiteral("127.0.0.1"));
    base.setPort(boundPort);
    return base;
}

QUrl FakeHttpServer::url(std::string_view pathAndQuery) const {
    QUrl result = baseUrl();
    const auto mark = pathAndQuery.find('?');
    result.setPath(QString::fromUtf8(pathAndQuery.substr(0, mark)));
    if (mark != std::string_view::npos) {
        result.setQuery(QString::fromUtf8(pathAndQuery.substr(mark + 1)));
    }
    return result;
}

void FakeHttpServer::on(std::string method, std::string path, FakeReply reply) {
    on(std::move(method), std::move(path), [reply = std::move(reply)](const RecordedRequest&) { return reply; });
}

void FakeHttpServer::on(std::string method, std::string path, Handler handler) {
    Route route;
    route.method = std::move(method);
    route.path = std::move(path);
    route.handler = std::move(handler);
    addRoute(std::move(route));
}

void FakeHttpServer::onPattern(std::string method, const std::string& pathPattern, Handler handler) {
    Route route;
    route.method = std::move(method);
    route.path = pathPattern;
    route.pattern = QRegularExpression(QRegularExpression::anchoredPattern(QString::fromStdString(pathPattern)));
    if (!route.pattern.isValid()) {
        ADD_FAILURE() << "FakeHttpServer route pattern " << pathPattern
                      << " is invalid: " << route.pattern.errorString().toStdString();
    }
    route.isPattern = true;
    route.handler = std::move(handler);
    addRoute(std::move(route));
}

void FakeHttpServer::addRoute(Route route) {
    const std::lock_guard lock(mutex);
    const auto same = std::find_if(routes.begin(), routes.end(), [&route](const Route& existing) {
        return existing.method == route.method && existing.path == route.path && existing.isPattern == route.isPattern;
    });
    if (same != routes.end()) {
        *same = std::move(route);
    } else {
        routes.push_back(std::move(route));
    }
}

std::vector<RecordedRequest> FakeHttpServer::requests() const {
    const std::lock_guard lock(mutex);
    return received;
}

std::size_t FakeHttpServer::requestCount() const {
    const std::lock_guard lock(mutex);
    return received.size();
}

void FakeHttpServer::clearRequests() {
    const std::lock_guard lock(mutex);
    received.clear();
}

bool FakeHttpServer::waitForRequests(std::size_t count, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::unique_lock lock(mutex);
    if (!onApplicationThread()) {
        return changed.wait_until(lock, deadline, [&] { return received.size() >= count; });
    }
    // Block in a Qt event loop instead of on the condition variable: a request the
    // code under test queued on this thread only goes out while events run.
    while (received.size() < count) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        QEventLoop loop;
        waitingLoops.push_back(&loop);
        lock.unlock();
        // record() posts a quit to the loop on every arrival, so this wakes per request.
        QTimer::singleShot(left, &loop, &QEventLoop::quit);
        loop.exec();
        lock.lock();
        std::erase(waitingLoops, &loop);
    }
    return true;
}

RecordedRequest FakeHttpServer::record(const httplib::Request& req) {
    RecordedRequest request;
    request.method = req.method;
    request.path = req.path;
    request.query = queryOf(req.target);
    for (const auto& [name, value] : req.headers) {
        request.headers.emplace_back(name, value);
    }
    request.body = req.body;

    {
        const std::lock_guard lock(mutex);
        received.push_back(request);
        for (QEventLoop* loop : waitingLoops) {
            QMetaObject::invokeMethod(loop, &QEventLoop::quit, Qt::QueuedConnection);
        }
    }
    changed.notify_all();
    return request;
}

FakeHttpServer::Handler FakeHttpServer::findHandler(const RecordedRequest& request) const {
    const std::lock_guard lock(mutex);
    for (const Route& route : routes) {
        if (!route.isPattern && route.method == request.method && route.path == request.path) {
            return route.handler;
        }
    }
    const QString path = QString::fromStdString(request.path);
    for (const Route& route : routes) {
        if (route.isPattern && route.method == request.method && route.pattern.match(path).hasMatch()) {
            return route.handler;
        }
    }
    return {};
}

bool FakeHttpServer::sleepUnlessStopping(std::chrono::milliseconds delay) {
    std::unique_lock lock(mutex);
    return !changed.wait_for(lock, std::min(delay, maxDelay), [this] { return stopping; });
}

void FakeHttpServer::serve(const httplib::Request& req, httplib::Response& res) {
    const RecordedRequest request = record(req);

    FakeReply reply;
    if (const Handler handler = findHandler(request)) {
        try {
            reply = handler(request);
        } catch (const std::exception& error) {
            ADD_FAILURE() << "FakeHttpServer handler for " << request.method << ' ' << request.path
                          << " threw: " << error.what();
            reply = FakeReply::text("handler failed", 500);
        }
    } else {
        reply = FakeReply::text("no route for " + request.method + ' ' + request.path, 404);
    }

    if (reply.delay.count() > 0 && !sleepUnlessStopping(reply.delay)) {
        reply.dropConnection = true;
    }

    res.status = reply.status;
    for (const auto& [name, value] : reply.headers) {
        res.set_header(name, value);
    }
    if (reply.dropConnection) {
        // Promise a body and fail to provide any of it: the headers have gone out,
        // then the server closes the connection mid-answer.
        const std::size_t promised = std::max<std::size_t>(reply.body.size(), 1);
        res.set_content_provider(promised, reply.contentType,
                                 [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
        return;
    }
    res.set_content(reply.body, reply.contentType);
}

}  // namespace korvane::test
