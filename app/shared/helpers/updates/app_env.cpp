#include "shared/helpers/updates/app_env.h"

#include "runtime/ascii.h"
#include "runtime/bounded_json.h"
#include "shared/helpers/log/log_helper.h"
#include "shared/services/preferences/preference_store.h"

#include <QFile>

#include <atomic>
#include <mutex>
#include <set>
#include <utility>

namespace korvane {

namespace {

// The build writes a flat list; arrays and objects nested deeper than this are
// not a flag list.
constexpr int kMaxFlagsDepth = 16;
// An environment file is a handful of lines; a bigger one is not ours.
constexpr qint64 kMaxEnvironmentFileSize = 1024 * 1024;

using Environment = std::map<std::string, std::string, std::less<>>;

struct EnvironmentState {
    std::mutex mutex;
    std::optional<Environment> values;
};

EnvironmentState& environmentState() {
    static EnvironmentState state;
    return state;
}

std::atomic<PreferenceStore*> overridePreferences{nullptr};

std::string unescapeDoubleQuoted(std::string_view inner) {
    std::string out;
    out.reserve(inner.size());
    for (std::size_t i = 0; i < inner.size(); ++i) {
        const char c = inner[i];
        if (c == '\\' && i + 1 < inner.size()) {
            const char next = inner[i + 1];
            if (next == 'n') {
                out.push_back('\n');
                ++i;
                continue;
            }
            if (next == '"' || next == '\\') {
                out.push_back(next);
                ++i;
                continue;
            }
        }
        out.push_back(c);
    }
    return out;
}

std::string readValue(std::string_view raw) {
    raw = ascii::trim(raw);
    if (raw.size() >= 2 && (raw.front() == '\'' || raw.front() == '"') && raw.back() == raw.front()) {
        const auto inner = raw.substr(1, raw.size() - 2);
        return raw.front() == '"' ? unescapeDoubleQuoted(inner) : std::string(inner);
    }
    if (const auto comment = raw.find(" #"); comment != std::string_view::npos) {
        raw = ascii::trim(raw.substr(0, comment));
    }
    return std::string(raw);
}

std::string overrideKey(std::string_view id) {
    return std::string(AppEnv::kOverridePrefix) + std::string(id);
}

}  // namespace

Environment AppEnv::parseEnvironment(std::string_view text) {
    Environment values;
    while (!text.empty()) {
        const auto end = text.find('\n');
        auto line = ascii::trim(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty() || line.front() == '#') {
            continue;
        }
        if (line.starts_with("export ")) {
            line = ascii::trim(line.substr(7));
        }
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) {
            continue;
        }
        const auto key = ascii::trim(line.substr(0, equals));
        if (key.empty()) {
            continue;
        }
        values.insert_or_assign(std::string(key), readValue(line.substr(equals + 1)));
    }
    return values;
}

bool AppEnv::load(const QString& filePath) {
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        LogHelper::writeInLog("AppEnv.load - cannot open the environment file: " + file.errorString().toStdString());
        return false;
    }
    if (file.size() > kMaxEnvironmentFileSize) {
        LogHelper::writeInLog("AppEnv.load - the environment file is too large");
        return false;
    }
    const QByteArray content = file.read(kMaxEnvironmentFileSize + 1);
    if (!loadFromText(std::string_view(content.constData(), static_cast<std::size_t>(content.size())))) {
        LogHelper::writeInLog("AppEnv.load - the environment file is empty");
        return false;
    }
    return true;
}

bool AppEnv::loadFromText(std::string_view text) {
    Environment values = parseEnvironment(text);
    if (values.empty()) {
        return false;
    }
    auto& state = environmentState();
    const std::lock_guard lock(state.mutex);
    state.values = std::move(values);
    return true;
}

bool AppEnv::isInitialized() {
    auto& state = environmentState();
    const std::lock_guard lock(state.mutex);
    return state.values.has_value();
}

std::optional<std::string> AppEnv::value(std::string_view key) {
    auto& state = environmentState();
    const std::lock_guard lock(state.mutex);
    if (!state.values) {
        throw EnvNotInitializedError();
    }
    const auto found = state.values->find(key);
    if (found == state.values->end()) {
        return std::nullopt;
    }
    return found->second;
}

void AppEnv::resetForTesting() {
    auto& state = environmentState();
    const std::lock_guard lock(state.mutex);
    state.values.reset();
    overridePreferences.store(nullptr);
}

void AppEnv::setPreferences(PreferenceStore* preferences) {
    overridePreferences.store(preferences);
}

std::vector<nlohmann::json> AppEnv::parseFlags(std::string_view text) {
    const auto parsed = json::parse(text, nullptr, kMaxFlagsDepth);
    if (!parsed || !parsed->is_array()) {
        return {};
    }
    std::vector<nlohmann::json> objects;
    for (const auto& element : *parsed) {
        if (element.is_object()) {
            objects.push_back(element);
        }
    }
    return objects;
}

std::vector<FeatureFlag> AppEnv::featureFlagsList() {
    std::optional<std::string> declared;
    try {
        declared = value(kFeatureFlagsKey);
    } catch (const EnvNotInitializedError&) {
        return {};
    }
    if (!declared || declared->empty()) {
        return {};
    }
    std::vector<FeatureFlag> flags;
    for (const auto& object : parseFlags(*declared)) {
        const auto id = object.find("id");
        const auto name = object.find("name");
        const auto description = object.find("description");
        if (id == object.end() || name == object.end() || description == object.end() || !id->is_string() ||
            !name->is_string() || !description->is_string()) {
            continue;
        }
        flags.push_back({id->get<std::string>(), name->get<std::string>(), description->get<std::string>()});
    }
    return flags;
}

bool AppEnv::hideFeature(std::string_view id) {
    if (const auto* preferences = overridePreferences.load()) {
        if (const auto forced = preferences->getBool(overrideKey(id))) {
            return !*forced;
        }
    }
    const auto declared = value(kFeatureFlagsKey);
    if (!declared || declared->empty()) {
        return true;
    }
    for (const auto& object : parseFlags(*declared)) {
        const auto flagId = object.find("id");
        if (flagId == object.end() || !flagId->is_string() || flagId->get_ref<const std::string&>() != id) {
            continue;
        }
        const auto visible = object.find("visible");
        return visible != object.end() && visible->is_boolean() && !visible->get<bool>();
    }
    return true;
}

void AppEnv::pruneStaleFeatureFlagOverrides(PreferenceStore& preferences) {
    if (!isInitialized()) {
        LogHelper::writeInLog("AppEnv.pruneStaleFeatureFlagOverrides - the environment is not loaded");
        return;
    }
    std::set<std::string, std::less<>> declared;
    for (auto& flag : featureFlagsList()) {
        declared.insert(std::move(flag.id));
    }
    for (const auto& key : preferences.keys()) {
        if (!key.starts_with(kOverridePrefix)) {
            continue;
        }
        if (!declared.contains(std::string_view(key).substr(kOverridePrefix.size()))) {
            preferences.remove(key);
        }
    }
}

}  // namespace korvane
