#pragma once

// The managed configuration an administrator sets for every user of the
// machine: "managed.json" beside the policy file ("/etc/korvane/managed.json"),
// a JSON object whose members "zarvix" (a list), "clouds" (a list; when it
// holds no list, "pellixs" instead), "configs" (an object) and
// "preventStartup" (any value) App reads as its managed preferences.
//
// The file is trusted only when it is a regular file (not a symbolic link)
// owned by root, writable by nobody else and at most maxFileSize bytes; the
// checks are made on the opened descriptor. A file that fails them, or that is
// no JSON object, is ignored and logged in one line.

#include <nlohmann/json_fwd.hpp>

#include <QString>

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace korvane {

class ManagedConfiguration {
public:
    static constexpr std::size_t maxFileSize = 1024 * 1024;

    struct Source {
        QString path;
        uid_t expectedOwner = 0;
        // Where a rejected file is reported; empty: the application log.
        std::function<void(std::string_view line)> log;
    };

    // "<policy folder>/managed.json", owned by root, reported in the log.
    static Source defaultSource();

    // The answer of "getManagedConfiguration": a compact JSON object holding
    // the accepted members, or none when the file is absent, rejected or sets
    // none of them.
    static std::optional<std::string> read(const Source& source);

    // The same from an already parsed document.
    static std::optional<std::string> answerFrom(const nlohmann::json& document);
};

}  // namespace korvane
