#include "shared/services/preferences/preference_store.h"

#include "runtime/bounded_json.h"
#include "runtime/error_sink.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <sys/stat.h>

#include <cmath>

namespace korvane {

namespace {

// File layout: one JSON object, one member per preference. Booleans, integers,
// reals and texts are stored as the JSON value of that kind; a structured value
// is wrapped as {"json": <value>} so that it can never be mistaken for one of
// the plain kinds (a stored record `true` stays a record).
constexpr const char* kJsonMember = "json";

std::mutex sharedMutex;
std::unique_ptr<PreferenceStore> sharedStore;

QString toQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string toStd(const QString& text) {
    return text.toStdString();
}

std::optional<PreferenceStore::Value> valueFromFile(const nlohmann::json& member) {
    switch (member.type()) {
        case nlohmann::json::value_t::boolean:
            return member.get<bool>();
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
            if (const auto integer = json::toInt64(member)) {
                return *integer;
            }
            return std::nullopt;
        case nlohmann::json::value_t::number_float:
            return member.get<double>();
        case nlohmann::json::value_t::string:
            return member.get<std::string>();
        case nlohmann::json::value_t::object:
            if (member.size() == 1 && member.contains(kJsonMember)) {
                return member.at(kJsonMember);
            }
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

nlohmann::json valueToFile(const PreferenceStore::Value& value) {
    return std::visit(
        [](const auto& held) -> nlohmann::json {
            using T = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<T, nlohmann::json>) {
                return nlohmann::json::object({{kJsonMember, held}});
            } else {
                return nlohmann::json(held);
            }
        },
        value);
}

bool sameValue(const PreferenceStore::Value& a, const PreferenceStore::Value& b) {
    if (a.index() != b.index()) {
        return false;
    }
    // Reals compare by bit pattern of their text form: NaN never gets here
    // (refused on the way in) and -0.0 should count as a change from 0.0.
    if (const auto* left = std::get_if<double>(&a)) {
        const double right = std::get<double>(b);
        return *left == right && std::signbit(*left) == std::signbit(right);
    }
    return a == b;
}

// A free name beside `path` for a damaged file: "<path>.corrupt", then
// "<path>.corrupt.1" and on.
QString freeAsideName(const QString& path) {
    const QString base = path + QStringLiteral(".corrupt");
    if (!QFileInfo::exists(base)) {
        return base;
    }
    for (int n = 1; n < 1000; ++n) {
        const QString candidate = base + QLatin1Char('.') + QString::number(n);
        if (!QFileInfo::exists(candidate)) {
            return candidate;
        }
    }
    return {};
}

}  // namespace

PreferenceStore::PreferenceStore(QString filePath, QObject* parent) : QObject(parent), path(std::move(filePath)) {
    {
        const std::lock_guard lock(mutex);
        values = readFile();
    }
    flushReports();
}

PreferenceStore::PreferenceStore(QString filePath, DeferReports) : path(std::move(filePath)) {
    const std::lock_guard lock(mutex);
    values = readFile();
}

void PreferenceStore::note(std::string message) {
    pendingReports.push_back(std::move(message));
}

void PreferenceStore::flushReports() {
    std::vector<std::string> reports;
    {
        const std::lock_guard lock(mutex);
        reports.swap(pendingReports);
    }
    for (const auto& message : reports) {
        reportError(message);
    }
}

PreferenceStore::~PreferenceStore() = default;

PreferenceStore& PreferenceStore::shared() {
    PreferenceStore* made = nullptr;
    PreferenceStore* current = nullptr;
    {
        const std::lock_guard lock(sharedMutex);
        if (!sharedStore) {
            sharedStore.reset(new PreferenceStore(defaultFilePath(), DeferReports{}));
            made = sharedStore.get();
        }
        current = sharedStore.get();
    }
    // Outside the lock: the log, as error sink, may ask for shared() itself.
    if (made) {
        made->flushReports();
    }
    return *current;
}

void PreferenceStore::setShared(std::unique_ptr<PreferenceStore> store) {
    std::unique_ptr<PreferenceStore> previous;
    {
        const std::lock_guard lock(sharedMutex);
        previous = std::exchange(sharedStore, std::move(store));
    }
}

QString PreferenceStore::defaultFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/preferences.json");
}

// Reads the file; called with `mutex` held.
PreferenceStore::Values PreferenceStore::readFile() {
    writesBlocked = false;
    QFile file(path);
    if (!file.exists()) {
        return {};
    }
    if (!file.open(QIODevice::ReadOnly)) {
        // Not damaged, just unreadable now: writing would replace what we could
        // not read, so nothing is written this run.
        writesBlocked = true;
        note("PreferenceStore.readFile - cannot read " + toStd(path) + ": " + toStd(file.errorString()));
        return {};
    }
    const QByteArray bytes = file.readAll();
    file.close();

    Values read;
    std::string problem;
    // Deeper nesting than the runtime's bound counts as damage too.
    json::ParseError error;
    const auto document =
        json::parse(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), &error);
    if (!document) {
        problem = error.kind == json::ParseError::Kind::TooDeep ? "nested too deeply" : "not JSON";
    } else if (!document->is_object()) {
        problem = "not a JSON object";
    } else {
        std::size_t skipped = 0;
        for (const auto& [key, member] : document->items()) {
            if (auto value = valueFromFile(member)) {
                read.emplace(key, std::move(*value));
            } else {
                ++skipped;
            }
        }
        if (skipped > 0) {
            problem = std::to_string(skipped) + " unreadable value(s)";
        }
    }
    if (problem.empty()) {
        return read;
    }

    // Keep the damaged file out of the way of the next write, so nothing the
    // user had is lost without a trace; the readable values stay in use.
    const QString aside = freeAsideName(path);
    if (!aside.isEmpty() && QFile::rename(path, aside)) {
        corruptCopy = aside;
        note("PreferenceStore.readFile - " + problem + " in " + toStd(path) + "; moved to " + toStd(aside));
    } else {
        writesBlocked = true;
        note("PreferenceStore.readFile - " + problem + " in " + toStd(path) +
             "; could not move it aside, preferences will not be saved");
    }
    return read;
}

// Writes the whole state; called with `mutex` held.
bool PreferenceStore::writeFile(const Values& snapshot) {
    if (writesBlocked) {
        note("PreferenceStore.writeFile - not written: the existing file could not be read or set aside");
        return false;
    }
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    if (!QFileInfo::exists(folder)) {
        if (!QDir().mkpath(folder)) {
            note("PreferenceStore.writeFile - cannot create folder " + toStd(folder));
            return false;
        }
        ::chmod(QFile::encodeName(folder).constData(), 0700);
    }

    nlohmann::json document = nlohmann::json::object();
    for (const auto& [key, value] : snapshot) {
        document[key] = valueToFile(value);
    }
    const std::string text = json::dump(document, 2);

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        note("PreferenceStore.writeFile - cannot open " + toStd(path) + ": " + toStd(file.errorString()));
        return false;
    }
    // The temporary file takes an existing file's mode or the umask's; ours is
    // private whatever either says.
    if (::fchmod(file.handle(), 0600) != 0) {
        file.cancelWriting();
        note("PreferenceStore.writeFile - cannot restrict the mode of " + toStd(path));
        return false;
    }
    const auto size = static_cast<qint64>(text.size());
    if (file.write(text.data(), size) != size) {
        file.cancelWriting();
        note("PreferenceStore.writeFile - cannot write " + toStd(path) + ": " + toStd(file.errorString()));
        return false;
    }
    if (commitHook && !commitHook()) {
        file.cancelWriting();
        note("PreferenceStore.writeFile - commit abandoned for " + toStd(path));
        return false;
    }
    if (!file.commit()) {
        note("PreferenceStore.writeFile - cannot replace " + toStd(path) + ": " + toStd(file.errorString()));
        return false;
    }
    return true;
}

std::optional<PreferenceStore::Value> PreferenceStore::get(std::string_view key) const {
    const std::lock_guard lock(mutex);
    const auto found = values.find(key);
    if (found == values.end()) {
        return std::nullopt;
    }
    return found->second;
}

namespace {
template <typename T>
std::optional<T> held(const std::optional<PreferenceStore::Value>& value) {
    if (value) {
        if (const auto* typed = std::get_if<T>(&*value)) {
            return *typed;
        }
    }
    return std::nullopt;
}
}  // namespace

std::optional<bool> PreferenceStore::getBool(std::string_view key) const {
    return held<bool>(get(key));
}

std::optional<std::int64_t> PreferenceStore::getInt(std::string_view key) const {
    return held<std::int64_t>(get(key));
}

std::optional<double> PreferenceStore::getDouble(std::string_view key) const {
    return held<double>(get(key));
}

std::optional<std::string> PreferenceStore::getString(std::string_view key) const {
    return held<std::string>(get(key));
}

std::optional<nlohmann::json> PreferenceStore::getJson(std::string_view key) const {
    return held<nlohmann::json>(get(key));
}

bool PreferenceStore::contains(std::string_view key) const {
    const std::lock_guard lock(mutex);
    return values.find(key) != values.end();
}

std::vector<std::string> PreferenceStore::keys() const {
    const std::lock_guard lock(mutex);
    std::vector<std::string> result;
    result.reserve(values.size());
    for (const auto& entry : values) {
        result.push_back(entry.first);
    }
    return result;
}

bool PreferenceStore::setBool(std::string_view key, bool value) {
    return store(key, Value(value));
}

bool PreferenceStore::setInt(std::string_view key, std::int64_t value) {
    return store(key, Value(value));
}

bool PreferenceStore::setDouble(std::string_view key, double value) {
    if (!std::isfinite(value)) {
        // JSON has no form for these; storing one would damage the file.
        reportError("PreferenceStore.setDouble - " + std::string(key) + " is not a finite number");
        return false;
    }
    return store(key, Value(value));
}

bool PreferenceStore::setString(std::string_view key, std::string_view value) {
    return store(key, Value(std::string(value)));
}

bool PreferenceStore::setJson(std::string_view key, nlohmann::json value) {
    if (value.is_discarded()) {
        return false;
    }
    return store(key, Value(std::move(value)));
}

bool PreferenceStore::set(std::string_view key, Value value) {
    if (const auto* real = std::get_if<double>(&value)) {
        return setDouble(key, *real);
    }
    return store(key, std::move(value));
}

bool PreferenceStore::remove(std::string_view key) {
    return store(key, std::nullopt);
}

bool PreferenceStore::store(std::string_view key, std::optional<Value> value) {
    bool changedNow = false;
    bool persisted = false;
    {
        const std::lock_guard lock(mutex);
        const auto found = values.find(key);
        if (value) {
            if (found == values.end()) {
                values.emplace(std::string(key), std::move(*value));
                changedNow = true;
            } else if (!sameValue(found->second, *value)) {
                found->second = std::move(*value);
                changedNow = true;
            }
        } else if (found != values.end()) {
            values.erase(found);
            changedNow = true;
        }
        if (changedNow || unsaved) {
            persisted = writeFile(values);
            unsaved = !persisted;
        } else {
            persisted = true;
        }
    }
    flushReports();
    if (changedNow) {
        Q_EMIT changed(toQString(key));
    }
    return persisted;
}

void PreferenceStore::reload() {
    std::vector<std::string> differing;
    {
        const std::lock_guard lock(mutex);
        Values fresh = readFile();
        for (const auto& [key, value] : values) {
            const auto other = fresh.find(key);
            if (other == fresh.end() || !sameValue(value, other->second)) {
                differing.push_back(key);
            }
        }
        for (const auto& [key, value] : fresh) {
            if (values.find(key) == values.end()) {
                differing.push_back(key);
            }
        }
        values = std::move(fresh);
        unsaved = false;
    }
    flushReports();
    for (const auto& key : differing) {
        Q_EMIT changed(toQString(key));
    }
}

QString PreferenceStore::corruptCopyPath() const {
    const std::lock_guard lock(mutex);
    return corruptCopy;
}

void PreferenceStore::setCommitHookForTesting(CommitHook hook) {
    const std::lock_guard lock(mutex);
    commitHook = std::move(hook);
}

}  // namespace korvane
