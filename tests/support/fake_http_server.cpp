#include "support/fake_http_server.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <QUrlQuery>

#include <httplib.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <exception>
#include <stdexcept>

#include <nlohmann/json.hpp>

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

template <typename T, void (*Free)(T*)>
struct OpenSslDeleter {
    void operator()(T* p) const { Free(p); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, OpenSslDeleter<EVP_PKEY, EVP_PKEY_free>>;
using CertPtr = std::unique_ptr<X509, OpenSslDeleter<X509, X509_free>>;
using BioPtr = std::unique_ptr<BIO, OpenSslDeleter<BIO, BIO_free_all>>;

void check(bool ok, const char* what) {
    if (!ok) {
        throw std::runtime_error(std::string("TlsIdentity: ") + what + " failed");
    }
}

std::string pemOf(const std::function<int(BIO*)>& write) {
    const BioPtr bio(BIO_new(BIO_s_mem()));
    check(bio && write(bio.get()) == 1, "PEM writing");
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<std::size_t>(size));
}

void addExtension(X509* cert, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    check(extension != nullptr, "certificate extension");
    X509_add_ext(cert, extension, -1);
    X509_EXTENSION_free(extension);
}

}  // namespace

TlsIdentity TlsIdentity::selfSigned(const std::string& commonName) {
    const KeyPtr key(EVP_EC_gen("P-256"));
    check(key != nullptr, "key generation");

    const CertPtr cert(X509_new());
    check(cert != nullptr, "certificate allocation");
    X509_set_version(cert.get(), 2);
    unsigned char serial[16];
    check(RAND_bytes(serial, sizeof serial) == 1, "serial number");
    serial[0] &= 0x7f;
    BIGNUM* serialNumber = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(serialNumber, X509_get_serialNumber(cert.get()));
    BN_free(serialNumber);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
    X509_set_pubkey(cert.get(), key.get());
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Korvane test fake"), -1,
                               -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName.c_str()), -1,
                               -1, 0);
    X509_set_issuer_name(cert.get(), name);
    addExtension(cert.get(), NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    addExtension(cert.get(), NID_basic_constraints, "critical,CA:FALSE");
    check(X509_sign(cert.get(), key.get(), EVP_sha256()) > 0, "signing");

    TlsIdentity identity;
    identity.certificatePem = pemOf([&](BIO* bio) { return PEM_write_bio_X509(bio, cert.get()); });
    identity.privateKeyPem = pemOf(
        [&](BIO* bio) { return PEM_write_bio_PrivateKey(bio, key.get(), nullptr, nullptr, 0, nullptr, nullptr); });
    return identity;
}

QSslCertificate TlsIdentity::certificate() const {
    return QSslCertificate(QByteArray::fromStdString(certificatePem), QSsl::Pem);
}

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
    start();
}

FakeHttpServer::FakeHttpServer(int port) : requestedPort(port), server(std::make_unique<httplib::Server>()) {
    start();
}

FakeHttpServer::FakeHttpServer(const TlsIdentity& identity) : tls(true) {
    const BioPtr certBio(
        BIO_new_mem_buf(identity.certificatePem.data(), static_cast<int>(identity.certificatePem.size())));
    const CertPtr cert(PEM_read_bio_X509(certBio.get(), nullptr, nullptr, nullptr));
    const BioPtr keyBio(
        BIO_new_mem_buf(identity.privateKeyPem.data(), static_cast<int>(identity.privateKeyPem.size())));
    const KeyPtr key(PEM_read_bio_PrivateKey(keyBio.get(), nullptr, nullptr, nullptr));
    if (!cert || !key) {
        ADD_FAILURE() << "FakeHttpServer cannot read its TLS identity";
        server = std::make_unique<httplib::Server>();
    } else {
        // The server context takes its own references to both.
        server = std::make_unique<httplib::SSLServer>(cert.get(), key.get());
    }
    start();
}

void FakeHttpServer::start() {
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

    if (requestedPort > 0) {
        boundPort = server->bind_to_port("127.0.0.1", requestedPort) ? requestedPort : 0;
    } else {
        boundPort = server->bind_to_any_port("127.0.0.1");
    }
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
    base.setScheme(tls ? QStringLiteral("https") : QStringLiteral("http"));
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

void FakeHttpServer::onTokenEndpoint(std::string path, TokenGrant grant) {
    on("POST", std::move(path), [grant](const RecordedRequest&) {
        FakeReply reply;
        if (grant.status == 200) {
            reply = FakeReply::json(nlohmann::json{
                {"access_token", grant.accessToken},
                {"token_type", "Bearer"},
                {"expires_in", grant.expiresIn},
                {"refresh_token",
                 grant.refreshToken}}.dump());
        } else {
            reply = FakeReply::json(R"({"error":"invalid_grant"})", grant.status);
        }
        reply.delay = grant.delay;
        return reply;
    });
}

void FakeHttpServer::requireBearer(std::string token, std::vector<std::string> exemptPaths) {
    const std::lock_guard lock(mutex);
    requiredBearer = std::move(token);
    bearerExemptPaths = std::move(exemptPaths);
}

void FakeHttpServer::answerNext(FakeReply reply, int times) {
    const std::lock_guard lock(mutex);
    for (int i = 0; i < times; ++i) {
        queuedReplies.push_back(reply);
    }
}

std::optional<FakeReply> FakeHttpServer::replyBeforeRouting(const RecordedRequest& request) {
    const std::lock_guard lock(mutex);
    if (!queuedReplies.empty()) {
        FakeReply reply = std::move(queuedReplies.front());
        queuedReplies.pop_front();
        return reply;
    }
    if (!requiredBearer.empty() &&
        std::find(bearerExemptPaths.begin(), bearerExemptPaths.end(), request.path) == bearerExemptPaths.end() &&
        request.header("Authorization") != "Bearer " + requiredBearer) {
        return FakeReply::json(R"({"error":"unauthorized"})", 401);
    }
    return std::nullopt;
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
    // cpp-httplib reads a multipart body into its files map (ordered by name)
    // and leaves the body empty.
    for (const auto& [name, file] : req.files) {
        request.parts.push_back({file.name, file.filename, file.content_type, file.content});
    }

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
    if (auto early = replyBeforeRouting(request)) {
        reply = std::move(*early);
    } else if (const Handler handler = findHandler(request)) {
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
