#pragma once

// The user's typed preferences: one JSON file per user, shared by every window
// of the process. Booleans stay booleans, integers stay integers: a value is
// only handed back through the getter of the type it was stored with, so a
// "true" text never passes for a switch that is on.

#include <QObject>
#include <QString>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace korvane {

class PreferenceStore : public QObject {
    Q_OBJECT

public:
    // One stored value. `nlohmann::json` holds structured values (records).
    using Value = std::variant<bool, std::int64_t, double, std::string, nlohmann::json>;

    // Reads `filePath` at once. A missing file is an empty store. A file that is
    // no preference file is reported and renamed to "<file>.corrupt" (then
    // ".corrupt.1" ...; see corruptCopyPath()); its readable values, if any,
    // stay in use. When it cannot be renamed, or cannot be opened at all,
    // nothing is written this run. The folder is created (0700) on the first
    // write; the file is written 0600.
    explicit PreferenceStore(QString filePath, QObject* parent = nullptr);
    ~PreferenceStore() override;

    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // The store of the process, at defaultFilePath(), made on first use.
    static PreferenceStore& shared();
    // Replaces the store shared() hands out (tests, start-up). Null drops it, so
    // the next shared() opens the default file again. References obtained from
    // shared() before the call must no longer be used.
    static void setShared(std::unique_ptr<PreferenceStore> store);
    // "<application config folder>/preferences.json".
    static QString defaultFilePath();

    QString filePath() const { return path; }

    // Each getter answers only when the key holds a value of its own type.
    std::optional<bool> getBool(std::string_view key) const;
    std::optional<std::int64_t> getInt(std::string_view key) const;
    std::optional<double> getDouble(std::string_view key) const;
    std::optional<std::string> getString(std::string_view key) const;
    std::optional<nlohmann::json> getJson(std::string_view key) const;
    std::optional<Value> get(std::string_view key) const;

    bool contains(std::string_view key) const;
    std::vector<std::string> keys() const;

    // Each setter replaces the key's value (whatever its type was) and writes the
    // file atomically. Returns whether the new state reached the disk; when it
    // did not, the value still holds for this run and the failure is reported.
    bool setBool(std::string_view key, bool value);
    bool setInt(std::string_view key, std::int64_t value);
    bool setDouble(std::string_view key, double value);
    bool setString(std::string_view key, std::string_view value);
    bool setJson(std::string_view key, nlohmann::json value);
    bool set(std::string_view key, Value value);
    // Returns whether the state on disk no longer has the key.
    bool remove(std::string_view key);

    // Drops what is held and reads the file again (for a file another process
    // may have replaced). Emits changed() for every key whose value differs.
    void reload();

    // Where the last damaged file was moved; empty when none was.
    QString corruptCopyPath() const;

    // Test seam: runs after the new content is written and before it replaces
    // the file. Returning false abandons the write (the old file stays).
    using CommitHook = std::function<bool()>;
    void setCommitHookForTesting(CommitHook hook);

Q_SIGNALS:
    // A key's value changed or the key was removed (emitted after the write,
    // on the thread that made the change).
    void changed(QString key);

private:
    using Values = std::map<std::string, Value, std::less<>>;

    struct DeferReports {};
    PreferenceStore(QString filePath, DeferReports);

    Values readFile();
    bool writeFile(const Values& snapshot);
    bool store(std::string_view key, std::optional<Value> value);
    // Failures are collected while `mutex` is held and reported after it is
    // released: the error sink (the log) reads preferences itself.
    void note(std::string message);
    void flushReports();

    QString path;
    mutable std::mutex mutex;
    Values values;
    QString corruptCopy;
    // Set while an unreadable file could not be set aside: writing would
    // destroy it, so nothing is written until it is dealt with.
    bool writesBlocked = false;
    // The last write failed, so the file lags behind `values`.
    bool unsaved = false;
    std::vector<std::string> pendingReports;
    CommitHook commitHook;
};

}  // namespace korvane
