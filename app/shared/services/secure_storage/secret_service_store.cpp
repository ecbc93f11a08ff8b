// Secret Service backend of the secure store, on libsecret's asynchronous API.
//
// libsecret reports completions through a GLib main context. Rather than rely
// on the Qt event dispatcher being GLib-based, every call runs in one private
// thread that owns its own GMainContext and loop; the outcome travels back
// through a QFuture, which the caller's coroutine awaits on its own thread. The
// UI thread never waits for D-Bus or for an unlock prompt.

#include "shared/services/secure_storage/secure_store.h"

#include <QCoro/QCoroFuture>

#include <QFuture>
#include <QFutureInterface>

#include <glib.h>
#include <libsecret/secret.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>

namespace korvane {
namespace {

// What crosses threads: a plain copyable value.
struct Outcome {
    enum Kind { Found, Missing, Failed } kind = Failed;
    std::string value;
    std::string error;
};

// One thread running a GLib loop on a context of its own, for the life of the
// process. It is never stopped: operations still pending at exit simply end
// with the process.
class GlibThread {
public:
    static GlibThread& instance() {
        static GlibThread* const thread = new GlibThread;  // intentionally never destroyed
        return *thread;
    }

    // Runs `work` on the loop thread.
    void post(std::function<void()> work) {
        GSource* source = g_idle_source_new();
        g_source_set_priority(source, G_PRIORITY_DEFAULT);
        g_source_set_callback(source, &GlibThread::runOnce, new std::function<void()>(std::move(work)),
                              &GlibThread::dropWork);
        g_source_attach(source, context);
        g_source_unref(source);
    }

private:
    GlibThread() : context(g_main_context_new()), loop(g_main_loop_new(context, FALSE)) {
        std::thread([this] {
            // Asynchronous libsecret calls made here complete on this context.
            g_main_context_push_thread_default(context);
            g_main_loop_run(loop);
            g_main_context_pop_thread_default(context);
        }).detach();
    }

    static gboolean runOnce(gpointer data) {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
    }
    static void dropWork(gpointer data) { delete static_cast<std::function<void()>*>(data); }

    GMainContext* context;
    GMainLoop* loop;
};

const SecretSchema* schema() {
    static const SecretSchema value = [] {
        SecretSchema s{};
        s.name = kSecretServiceSchema;
        s.flags = SECRET_SCHEMA_NONE;
        s.attributes[0].name = "application";
        s.attributes[0].type = SECRET_SCHEMA_ATTRIBUTE_STRING;
        s.attributes[1].name = "key";
        s.attributes[1].type = SECRET_SCHEMA_ATTRIBUTE_STRING;
        return s;
    }();
    return &value;
}

std::string describe(const GError* error, const char* fallback) {
    return error && error->message ? std::string(error->message) : std::string(fallback);
}

// State of one call while it runs on the loop thread. It owns the texts the
// attribute table points into and is freed by the completion callback.
struct Operation {
    std::string application;
    std::string key;
    std::string value;
    QFutureInterface<Outcome> promise;
    GHashTable* attributes = nullptr;

    Operation(std::string app, std::string k, std::string v = {})
        : application(std::move(app)), key(std::move(k)), value(std::move(v)) {
        promise.reportStarted();
    }
    ~Operation() {
        if (attributes) {
            g_hash_table_unref(attributes);
        }
        // The value may be a secret: do not leave it in freed memory.
        std::fill(value.begin(), value.end(), '\0');
    }
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;

    GHashTable* buildAttributes() {
        attributes = g_hash_table_new(g_str_hash, g_str_equal);
        g_hash_table_insert(attributes, const_cast<char*>("application"), application.data());
        g_hash_table_insert(attributes, const_cast<char*>("key"), key.data());
        return attributes;
    }

    void finish(Outcome outcome) {
        promise.reportResult(std::move(outcome));
        promise.reportFinished();
    }
};

void lookupDone(GObject*, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Operation> op(static_cast<Operation*>(data));
    GError* error = nullptr;
    SecretValue* secret = secret_password_lookup_binary_finish(result, &error);
    Outcome outcome;
    if (error) {
        outcome.kind = Outcome::Failed;
        outcome.error = describe(error, "lookup failed");
        g_error_free(error);
    } else if (!secret) {
        outcome.kind = Outcome::Missing;
    } else {
        gsize length = 0;
        const gchar* bytes = secret_value_get(secret, &length);
        outcome.kind = Outcome::Found;
        outcome.value.assign(bytes, length);
        secret_value_unref(secret);
    }
    op->finish(std::move(outcome));
}

void storeDone(GObject*, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Operation> op(static_cast<Operation*>(data));
    GError* error = nullptr;
    const gboolean stored = secret_password_store_finish(result, &error);
    Outcome outcome;
    if (error || !stored) {
        outcome.kind = Outcome::Failed;
        outcome.error = describe(error, "store failed");
        if (error) {
            g_error_free(error);
        }
    } else {
        outcome.kind = Outcome::Found;
    }
    op->finish(std::move(outcome));
}

void clearDone(GObject*, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Operation> op(static_cast<Operation*>(data));
    GError* error = nullptr;
    // FALSE without an error only means there was nothing to remove.
    secret_password_clear_finish(result, &error);
    Outcome outcome;
    if (error) {
        outcome.kind = Outcome::Failed;
        outcome.error = describe(error, "clear failed");
        g_error_free(error);
    } else {
        outcome.kind = Outcome::Missing;
    }
    op->finish(std::move(outcome));
}

class SecretServiceStore final : public SecureStore {
public:
    explicit SecretServiceStore(std::string app) : application(std::move(app)) {}

    QCoro::Task<SecureReadResult> read(std::string key) override {
        auto* op = new Operation(application, std::move(key));
        QFuture<Outcome> future = op->promise.future();
        GlibThread::instance().post(
            [op] { secret_password_lookupv(schema(), op->buildAttributes(), nullptr, &lookupDone, op); });
        const Outcome outcome = co_await future;
        switch (outcome.kind) {
            case Outcome::Found:
                co_return SecureReadResult::found(outcome.value);
            case Outcome::Missing:
                co_return SecureReadResult::missing();
            case Outcome::Failed:
                break;
        }
        co_return SecureReadResult::failed(outcome.error);
    }

    QCoro::Task<SecureWriteResult> write(std::string key, std::string value) override {
        auto* op = new Operation(application, std::move(key), std::move(value));
        QFuture<Outcome> future = op->promise.future();
        GlibThread::instance().post([op] {
            const std::string label = "Korvane Password Manager: " + op->key;
            // libsecret copies the bytes into its own non-pageable memory.
            SecretValue* secret =
                secret_value_new(op->value.data(), static_cast<gssize>(op->value.size()), "text/plain; charset=utf8");
            // An item with the same attributes is replaced in place.
            secret_password_storev_binary(schema(), op->buildAttributes(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                          secret, nullptr, &storeDone, op);
            secret_value_unref(secret);
        });
        const Outcome outcome = co_await future;
        if (outcome.kind == Outcome::Failed) {
            co_return SecureWriteResult::failure(outcome.error);
        }
        co_return SecureWriteResult::success();
    }

    QCoro::Task<SecureWriteResult> remove(std::string key) override {
        auto* op = new Operation(application, std::move(key));
        QFuture<Outcome> future = op->promise.future();
        GlibThread::instance().post(
            [op] { secret_password_clearv(schema(), op->buildAttributes(), nullptr, &clearDone, op); });
        const Outcome outcome = co_await future;
        if (outcome.kind == Outcome::Failed) {
            co_return SecureWriteResult::failure(outcome.error);
        }
        co_return SecureWriteResult::success();
    }

private:
    std::string application;
};

}  // namespace

std::shared_ptr<SecureStore> makeSecretServiceStore(std::string application) {
    return std::make_shared<SecretServiceStore>(std::move(application));
}

}  // namespace korvane
