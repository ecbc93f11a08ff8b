#pragma once

// Tells whether passwords appear in the public Pwned Passwords breach corpus
// without disclosing them (the k-anonymity range query): only the first five
// hexadecimal characters of each password's SHA-1 digest leave the computer.
// The service answers every suffix it knows under that prefix, and the match
// happens here.
//
// Failures never reach the caller: a password whose range did not arrive is
// simply missing from the result, which callers treat as "not breached".

#include <QCoro/QCoroTask>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace korvane {

class Clock;
class Configuration;

namespace http {
class HttpClient;
}

class PwnedPasswordHelper {
public:
    // Ranges asked for at the same time; the next batch waits for the whole
    // previous one.
    static constexpr std::size_t batchSize = 10;
    // Longest a range request may take from start to last byte.
    static constexpr std::chrono::milliseconds requestTimeLimit{10'000};

    // The service address is read from `configuration` ("pwned_url") on every
    // lookup; the prefix is appended to it directly. Both references must
    // outlive the helper and every lookup it started.
    explicit PwnedPasswordHelper(Configuration& configuration, Clock& clock);
    explicit PwnedPasswordHelper(Configuration& configuration);

    // Password (UTF-8) -> breached. Empty passwords are never sent and have no
    // entry; neither has a password whose range failed to arrive.
    QCoro::Task<std::map<std::string, bool>> lookup(std::vector<std::string> passwords);

    // True or false, or none when the password is empty or its range failed.
    QCoro::Task<std::optional<bool>> isPwned(std::string password);

    // SHA-1 of the password's UTF-8 bytes as 40 upper-case hexadecimal characters.
    static std::string digest(std::string_view password);

    // The 35-character suffixes a range answer lists as breached: each line's
    // beginning, upper-cased, with any carriage return or blank around it
    // ignored. A line whose count is exactly 0 is padding the service may add
    // to hide the answer's size, not a breach, and is left out.
    static std::unordered_set<std::string> breachedSuffixes(const std::vector<std::string>& lines);

    // A range answer's body cut at line feeds (the last line may be empty).
    static std::vector<std::string> splitLines(std::string_view body);

private:
    // GET <address><prefix>: the lines of a 200 answer; none for any other
    // status or a failure (logged).
    static QCoro::Task<std::optional<std::vector<std::string>>> fetchRange(std::shared_ptr<http::HttpClient> client,
                                                                           Clock& clock, std::string address,
                                                                           std::string prefix);

    Configuration& configuration;
    Clock& clock;
    std::shared_ptr<http::HttpClient> client;
};

}  // namespace korvane
