#include "shared/helpers/breach_check/pwned_password_helper.h"

#include "runtime/ascii.h"
#include "runtime/clock.h"
#include "shared/core/http/http_client.h"
#include "shared/core/utils/environment/configuration.h"
#include "shared/helpers/log/log_helper.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QCryptographicHash>

#include <cstddef>
#include <exception>
#include <set>
#include <utility>

namespace korvane {

namespace {

constexpr std::size_t prefixLength = 5;
constexpr std::size_t suffixLength = 35;

bool acceptEveryStatus(int /*status*/) {
    return true;
}

std::shared_ptr<http::HttpClient> makeClient(Clock& clock) {
    http::ClientOptions options;
    options.connectTimeout = PwnedPasswordHelper::requestTimeLimit;
    options.receiveTimeout = PwnedPasswordHelper::requestTimeLimit;
    options.validateStatus = acceptEveryStatus;
    return std::make_shared<http::HttpClient>(std::move(options), clock);
}

// The blanks around a line of the range answer and its count (lines are split
// at line feeds already).
constexpr std::string_view kLineBlanks = " \t\r";

// A count field of one or more zeros and nothing else.
bool isZeroCount(std::string_view count) {
    count = ascii::trim(count, kLineBlanks);
    return !count.empty() && count.find_first_not_of('0') == std::string_view::npos;
}

// The passwords that share one digest prefix, with the suffix of each.
struct PrefixGroup {
    std::string prefix;
    std::vector<std::pair<std::string, std::string>> passwordsAndSuffixes;
};

using RangeTask = QCoro::Task<std::optional<std::vector<std::string>>>;

}  // namespace

PwnedPasswordHelper::PwnedPasswordHelper(Configuration& configuration_, Clock& clock_)
    : configuration(configuration_), clock(clock_), client(makeClient(clock_)) {}

PwnedPasswordHelper::PwnedPasswordHelper(Configuration& configuration_)
    : PwnedPasswordHelper(configuration_, Clock::system()) {}

std::string PwnedPasswordHelper::digest(std::string_view password) {
    const QByteArray hash = QCryptographicHash::hash(
        QByteArrayView(password.data(), static_cast<qsizetype>(password.size())), QCryptographicHash::Sha1);
    return hash.toHex().toUpper().toStdString();
}

std::vector<std::string> PwnedPasswordHelper::splitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::unordered_set<std::string> PwnedPasswordHelper::breachedSuffixes(const std::vector<std::string>& lines) {
    std::unordered_set<std::string> suffixes;
    for (const std::string& rawLine : lines) {
        const std::string_view line = ascii::trim(rawLine, kLineBlanks);
        if (line.size() < suffixLength) {
            continue;
        }
        const std::size_t colon = line.find(':');
        if (colon != std::string_view::npos && isZeroCount(line.substr(colon + 1))) {
            continue;
        }
        suffixes.insert(ascii::toUpper(line.substr(0, suffixLength)));
    }
    return suffixes;
}

QCoro::Task<std::map<std::string, bool>> PwnedPasswordHelper::lookup(std::vector<std::string> passwords) {
    // Everything taken from the helper is copied before the first suspension,
    // so a lookup in flight never touches it again.
    const std::optional<std::string> configured = configurationText(configuration, "pwned_url");
    const std::shared_ptr<http::HttpClient> rangeClient = client;
    Clock& rangeClock = clock;

    std::map<std::string, bool> result;
    if (!configured || configured->empty()) {
        LogHelper::writeInLog("Pwned password lookup failed: no service address is configured");
        co_return result;
    }
    const std::string address = *configured;

    std::vector<PrefixGroup> groups;
    std::set<std::string> seen;
    for (std::string& password : passwords) {
        if (password.empty() || !seen.insert(password).second) {
            continue;
        }
        const std::string hex = digest(password);
        std::string prefix = hex.substr(0, prefixLength);
        std::string suffix = hex.substr(prefixLength);
        PrefixGroup* group = nullptr;
        for (PrefixGroup& existing : groups) {
            if (existing.prefix == prefix) {
                group = &existing;
                break;
            }
        }
        if (group == nullptr) {
            group = &groups.emplace_back(PrefixGroup{std::move(prefix), {}});
        }
        group->passwordsAndSuffixes.emplace_back(std::move(password), std::move(suffix));
    }

    for (std::size_t first = 0; first < groups.size(); first += batchSize) {
        const std::size_t last = std::min(groups.size(), first + batchSize);
        // Tasks start eagerly: the whole batch is on the wire before the first await.
        std::vector<RangeTask> batch;
        batch.reserve(last - first);
        for (std::size_t index = first; index < last; ++index) {
            batch.push_back(fetchRange(rangeClient, rangeClock, address, groups[index].prefix));
        }
        for (std::size_t offset = 0; offset < batch.size(); ++offset) {
            const std::optional<std::vector<std::string>> lines = co_await batch[offset];
            if (!lines) {
                continue;
            }
            const std::unordered_set<std::string> breached = breachedSuffixes(*lines);
            for (const auto& [password, suffix] : groups[first + offset].passwordsAndSuffixes) {
                result[password] = breached.contains(suffix);
            }
        }
    }
    co_return result;
}

QCoro::Task<std::optional<bool>> PwnedPasswordHelper::isPwned(std::string password) {
    if (password.empty()) {
        co_return std::nullopt;
    }
    std::vector<std::string> passwords{password};
    const std::map<std::string, bool> result = co_await lookup(std::move(passwords));
    const auto found = result.find(password);
    if (found == result.end()) {
        co_return std::nullopt;
    }
    const bool breached = found->second;
    co_return breached;
}

QCoro::Task<std::optional<std::vector<std::string>>> PwnedPasswordHelper::fetchRange(
    std::shared_ptr<http::HttpClient> client, Clock& clock, std::string address, std::string prefix) {
    http::HttpRequest request;
    request.method = "GET";
    request.path = address + prefix;
    request.cancelToken = std::make_shared<http::CancelToken>();
    // The limit covers the whole exchange, also a server that trickles its answer.
    const std::shared_ptr<http::CancelToken> token = request.cancelToken;
    const std::unique_ptr<ClockTimer> limit = clock.singleShot(requestTimeLimit, [token] { token->cancel(); });
    std::string failure;
    try {
        const http::HttpResponse response = co_await client->fetch(std::move(request));
        if (response.statusCode != 200) {
            co_return std::nullopt;
        }
        std::vector<std::string> lines =
            splitLines(std::string_view(response.body.constData(), static_cast<std::size_t>(response.body.size())));
        co_return lines;
    } catch (const http::TransportError& error) {
        failure = token->isCancelled() ? std::string("no answer within 10 seconds") : std::string(error.what());
    } catch (const std::exception& error) {
        failure = error.what();
    } catch (...) {
        failure = "unknown error";
    }
    LogHelper::writeInLog("Pwned password lookup failed: " + failure);
    co_return std::nullopt;
}

}  // namespace korvane
