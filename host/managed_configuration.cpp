#include "host/managed_configuration.h"

#include "runtime/bounded_json.h"
#include "runtime/trusted_file.h"
#include "shared/helpers/log/log_helper.h"
#include "shared/managers/policy_manager.h"

#include <QDir>
#include <QFile>

#include <nlohmann/json.hpp>

namespace korvane {

namespace {

constexpr int maxNesting = 32;

void report(const ManagedConfiguration::Source& source, const std::string& line) {
    const std::string text = "ManagedConfiguration.read - " + line;
    if (source.log) {
        source.log(text);
    } else {
        LogHelper::writeInLog(text, LogLevel::warning);
    }
}

// The file's bytes, or nothing when it is absent (silently) or not trusted
// (reported).
std::optional<std::string> readTrusted(const ManagedConfiguration::Source& source) {
    TrustedFileRead read = readTrustedFile(source.path, source.expectedOwner, ManagedConfiguration::maxFileSize);
    if (read.status == TrustedFileRead::Status::rejected) {
        report(source, read.reason);
    }
    if (read.status != TrustedFileRead::Status::read) {
        return std::nullopt;
    }
    return std::move(read.content);
}

}  // namespace

ManagedConfiguration::Source ManagedConfiguration::defaultSource() {
    return Source{QDir(PolicyManager::defaultSources().folder).filePath(QStringLiteral("managed.json")), 0, {}};
}

std::optional<std::string> ManagedConfiguration::read(const Source& source) {
    const std::optional<std::string> content = readTrusted(source);
    if (!content) {
        return std::nullopt;
    }
    json::ParseError error;
    const std::optional<nlohmann::json> parsed = json::parse(*content, &error, maxNesting);
    if (!parsed || !parsed->is_object()) {
        report(source, QFile::encodeName(source.path).toStdString() +
                           " ignored: " + (parsed ? std::string("not a JSON object") : error.describe()));
        return std::nullopt;
    }
    return answerFrom(*parsed);
}

std::optional<std::string> ManagedConfiguration::answerFrom(const nlohmann::json& document) {
    if (!document.is_object()) {
        return std::nullopt;
    }
    nlohmann::json answer = nlohmann::json::object();
    const auto member = [&document](const char* key) -> const nlohmann::json* {
        const auto found = document.find(key);
        return found == document.end() ? nullptr : &*found;
    };
    if (const nlohmann::json* zarvix = member("zarvix"); zarvix != nullptr && zarvix->is_array()) {
        answer["zarvix"] = *zarvix;
    }
    const nlohmann::json* clouds = member("clouds");
    if (clouds == nullptr || !clouds->is_array()) {
        clouds = member("pellixs");
    }
    if (clouds != nullptr && clouds->is_array()) {
        answer["clouds"] = *clouds;
    }
    if (const nlohmann::json* configs = member("configs"); configs != nullptr && configs->is_object()) {
        answer["configs"] = *configs;
    }
    if (const nlohmann::json* preventStartup = member("preventStartup");
        preventStartup != nullptr && !preventStartup->is_null()) {
        answer["preventStartup"] = *preventStartup;
    }
    if (answer.empty()) {
        return std::nullopt;
    }
    return json::dump(answer);
}

}  // namespace korvane
