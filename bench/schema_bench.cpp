// Cost of the typed entry records against a plain nlohmann::json DOM and
// simdjson's own DOM on the same texts: a fixed corpus of vault entries is read
// into records (through one RecordTextReader for the whole batch, as a vault
// load does, and through the reference reader on nlohmann's parser) and into
// both DOMs, and written back from records and nlohmann's DOM. After the run
// the ratios (records read over each DOM parse, records write over DOM dump)
// and the records read per second are printed, so the price of the typed layer
// is visible in a few lines. Every text is held with the reader's padding
// after it, so that neither simdjson nor the record reader copies it.
//
// The corpus is built from a fixed seed with our own draws from std::mt19937
// (the standard distributions differ between library versions) and every text
// is the form a stored entry has: read once and written back, all members
// present, null when unset.

#include "schema/records/connection.h"
#include "shared/core/models/schema/record_text_reader.h"

#include <benchmark/benchmark.h>
#include <simdjson.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

using korvane::schema::Connection;
using korvane::schema::readableBytes;
using korvane::schema::recordTextPadding;
using korvane::schema::RecordTextReader;
using Json = nlohmann::ordered_json;

constexpr std::size_t corpusSize = 10'000;
constexpr std::uint32_t corpusSeed = 20240305;

// Draws that depend only on the generator's output sequence.
class Draw {
public:
    explicit Draw(std::uint32_t seed) : engine(seed) {}

    // Uniform in [low, high]; the modulo bias is irrelevant at these ranges.
    std::int64_t between(std::int64_t low, std::int64_t high) {
        const auto span = static_cast<std::uint64_t>(high - low + 1);
        const std::uint64_t value = (static_cast<std::uint64_t>(engine()) << 32) | engine();
        return low + static_cast<std::int64_t>(value % span);
    }
    bool chance(int percent) { return between(0, 99) < percent; }
    template <typename T, std::size_t N>
    const T& pick(const std::array<T, N>& items) {
        return items[static_cast<std::size_t>(between(0, static_cast<std::int64_t>(N) - 1))];
    }

    std::string hex(std::size_t digits) {
        static constexpr char alphabet[] = "0123456789abcdef";
        std::string text;
        for (std::size_t i = 0; i < digits; ++i) {
            text += alphabet[between(0, 15)];
        }
        return text;
    }
    std::string uuid() { return hex(8) + '-' + hex(4) + '-' + hex(4) + '-' + hex(4) + '-' + hex(12); }
    // Well-formed Base64 of about `length` characters, padding included.
    std::string base64(std::size_t length) {
        static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        const std::size_t padded = (length + 3) / 4 * 4;
        const auto padding = static_cast<std::size_t>(between(0, 2));
        std::string text;
        for (std::size_t i = 0; i < padded - padding; ++i) {
            text += alphabet[between(0, 63)];
        }
        return text.append(padding, '=');
    }
    // A protected value as the vault stores it: an envelope in the text.
    std::string envelope() {
        return R"({"Type":1,"Data":")" + base64(static_cast<std::size_t>(between(40, 80))) + R"("})";
    }
    std::string dateTime() {
        char text[40];
        std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", static_cast<int>(between(2015, 2024)),
                      static_cast<int>(between(1, 12)), static_cast<int>(between(1, 28)),
                      static_cast<int>(between(0, 23)), static_cast<int>(between(0, 59)),
                      static_cast<int>(between(0, 59)));
        std::string result = text;
        if (chance(50)) {
            result += '.' + std::to_string(between(1000000, 9999999));
        }
        return result + 'Z';
    }

private:
    std::mt19937 engine;
};

constexpr std::array<std::string_view, 12> words = {"Accounting", "Backup", "Build", "Core",    "Edge",    "Finance",
                                                    "Intranet",   "Legacy", "Mail",  "Payroll", "Staging", "Web"};
constexpr std::array<std::string_view, 8> descriptions = {
    "Primary file server",
    "Serveur de fichiers \xe2\x80\x94 b\xc3\xa2timent B",
    "Z\xc3\xbcrich Au\xc3\x9f"
    "enstelle, nur Lesezugriff",
    "\xe6\x9d\xb1\xe4\xba\xac\xe3\x82\xaa\xe3\x83\x95\xe3\x82\xa3\xe3\x82\xb9\xe3\x81\xae\xe3\x82\xb5\xe3\x83\xbc\xe3"
    "\x83\x90",
    "\xd0\xa1\xd0\xb5\xd1\x80\xd0\xb2\xd0\xb5\xd1\x80 \xd0\xb1\xd0\xb0\xd0\xb7\xd1\x8b \xd0\xb4\xd0\xb0\xd0\xbd\xd0\xbd"
    "\xd1\x8b\xd1\x85",
    "Jump host, ask the on-call engineer before use",
    "Shared \"ops\" account \xe2\x80\x93 rotate monthly\nSee runbook",
    "Caf\xc3\xa9 kiosk \xf0\x9f\x94\x91"};
constexpr std::array<std::string_view, 6> users = {"administrator", "svc_backup", "jdoe", "root", "deploy", "ops"};
constexpr std::array<std::string_view, 5> domains = {"CORP", "corp.example.com", "LAB", "", "ad.example.org"};

std::string groupPath(Draw& draw) {
    std::string path;
    const auto depth = draw.between(1, 4);
    for (std::int64_t i = 0; i < depth; ++i) {
        if (i > 0) {
            path += '\\';
        }
        path += draw.pick(words);
    }
    return path;
}

std::string hostName(Draw& draw) {
    std::string host(draw.pick(words));
    for (char& c : host) {
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return host + '-' + std::to_string(draw.between(1, 99)) + ".example.com";
}

// Members every entry carries.
Json commonMembers(Draw& draw, int connectionType, const std::string& repositoryId) {
    Json entry = Json::object();
    entry["ID"] = draw.uuid();
    entry["Name"] = std::string(draw.pick(words)) + ' ' + std::to_string(draw.between(1, 500));
    entry["Group"] = groupPath(draw);
    entry["ConnectionType"] = connectionType;
    entry["CreationDateTime"] = draw.dateTime();
    entry["UpdateDateTime"] = draw.dateTime();
    entry["RepositoryID"] = repositoryId;
    if (draw.chance(40)) {
        entry["Description"] = std::string(draw.pick(descriptions));
    }
    if (draw.chance(20)) {
        entry["Tag"] = std::string(draw.pick(words));
    }
    if (draw.chance(15)) {
        entry["SortPriority"] = draw.between(0, 10);
    }
    return entry;
}

// `count` members from a pool of typical ones, in the pool's order.
Json pickMembers(Draw& draw, const std::vector<std::pair<std::string, Json>>& pool, std::int64_t count) {
    Json object = Json::object();
    for (std::size_t i = 0; i < pool.size(); ++i) {
        const auto left = static_cast<std::int64_t>(pool.size() - i);
        const std::int64_t wanted = count - static_cast<std::int64_t>(object.size());
        if (draw.between(1, left) <= wanted) {
            object[pool[i].first] = pool[i].second;
        }
    }
    return object;
}

Json rdpSettings(Draw& draw) {
    const std::vector<std::pair<std::string, Json>> pool = {
        {"AudioQualityMode", draw.between(0, 3)},
        {"AutoReconnectionAttempts", draw.between(0, 20)},
        {"BandWidthAutoDetect", draw.chance(50)},
        {"Compression", draw.chance(50)},
        {"ConnectionType", draw.between(0, 5)},
        {"CustomHeight", 1080},
        {"CustomWidth", 1920},
        {"DesktopScalingLevel", 100},
        {"DisableUDPTransport", draw.between(0, 2)},
        {"Domain", std::string(draw.pick(domains))},
        {"FrameBufferRedirection", draw.chance(50)},
        {"GatewayHostname", hostName(draw)},
        {"GatewaySafePassword", draw.envelope()},
        {"GatewayUsageMethod", draw.between(0, 4)},
        {"GatewayUserName", std::string(draw.pick(users))},
        {"KeepAliveInterval", draw.between(0, 120)},
        {"LoadBalanceInfo", ""},
        {"MultiMonitors", draw.chance(20)},
        {"NetworkLevelAuthentication", true},
        {"RdpAuthenticationPackage", draw.between(0, 3)},
        {"RedirectCameras", draw.chance(10)},
        {"RedirectedDrives", Json::array({"C:", "D:"})},
        {"RemoteApp", draw.chance(10)},
        {"SafePassword", draw.envelope()},
        {"ScreenSizingMode", draw.between(0, 5)},
        {"SmartcardLogonEnabled", draw.chance(10)},
    };
    return pickMembers(draw, pool, draw.between(10, 26));
}

Json sshGateway(Draw& draw) {
    Json gateway = Json::object();
    gateway["CredentialSource"] = draw.between(0, 1);
    gateway["Host"] = hostName(draw);
    gateway["ID"] = draw.uuid();
    gateway["Port"] = 22;
    gateway["PrivateKeyType"] = draw.between(0, 2);
    gateway["SafePassword"] = draw.envelope();
    gateway["Username"] = std::string(draw.pick(users));
    return gateway;
}

Json portForward(Draw& draw) {
    Json forward = Json::object();
    forward["Description"] = std::string(draw.pick(words));
    forward["Destination"] = hostName(draw);
    forward["DestinationPort"] = draw.between(1024, 65535);
    forward["ID"] = draw.uuid();
    forward["Mode"] = draw.between(0, 2);
    forward["Source"] = "localhost";
    forward["SourcePort"] = draw.between(1024, 65535);
    return forward;
}

Json terminalSettings(Draw& draw) {
    const std::vector<std::pair<std::string, Json>> pool = {
        {"AlwaysAcceptFingerprint", draw.chance(20)},
        {"BackspaceKeyMode", draw.between(0, 2)},
        {"CloseOnDisconnect", draw.chance(50)},
        {"ColorANSIBlack", "#000000"},
        {"ColorDefaultBackground", "#1E1E1E"},
        {"ColorDefaultForeground", "#D4D4D4"},
        {"Columns", 120},
        {"CursorBlink", draw.between(0, 2)},
        {"CursorType", draw.between(0, 3)},
        {"Domain", std::string(draw.pick(domains))},
        {"EnableLogging", draw.chance(30)},
        {"Encoding", draw.between(0, 7)},
        {"Font", "DejaVu Sans Mono"},
        {"FontSize", draw.between(9, 14)},
        {"Host", hostName(draw)},
        {"HostPort", 22},
        {"LocalEcho", draw.between(0, 3)},
        {"LogFilename", "$HOME$/logs/session.log"},
        {"MaxScrollbackLines", 10000},
        {"PrivateKeyFileName", "~/.ssh/id_ed25519"},
        {"PrivateKeyType", draw.between(0, 3)},
        {"SafePassword", draw.envelope()},
        {"SshAlgorithmCipherList", "aes256-gcm@openssh.com,chacha20-poly1305@openssh.com"},
        {"Username", std::string(draw.pick(users))},
    };
    Json terminal = pickMembers(draw, pool, draw.between(10, 24));
    if (draw.chance(30)) {
        terminal["UseSSHGateway"] = true;
        terminal["SSHGateways"] = Json::array({sshGateway(draw)});
    }
    if (draw.chance(25)) {
        Json forwards = Json::array();
        const auto count = draw.between(1, 4);
        for (std::int64_t i = 0; i < count; ++i) {
            forwards.push_back(portForward(draw));
        }
        terminal["PortForwards"] = std::move(forwards);
    }
    if (draw.chance(20)) {
        terminal["AfterConnectMacros"] = Json::array({"cd /srv", "uptime"});
    }
    return terminal;
}

Json fileTransferSettings(Draw& draw) {
    const std::vector<std::pair<std::string, Json>> pool = {
        {"Directory", "/srv/data"},
        {"Encryption", draw.between(0, 3)},
        {"Host", hostName(draw)},
        {"LocalPath", "~/Downloads"},
        {"PassiveMode", draw.chance(70)},
        {"Port", 22},
        {"PreserveTimestamps", draw.between(0, 2)},
        {"PrivateKeyType", draw.between(0, 3)},
        {"Protocol", draw.between(0, 7)},
        {"SafePassword", draw.envelope()},
        {"SftpTransferType", draw.between(0, 2)},
        {"ShowHiddenFiles", draw.chance(40)},
        {"SSHGatewayMode", draw.between(0, 2)},
        {"Timeout", draw.between(10, 120)},
        {"UserName", std::string(draw.pick(users))},
    };
    Json transfer = pickMembers(draw, pool, draw.between(8, 15));
    if (draw.chance(30)) {
        transfer["UseSSHGateway"] = true;
        transfer["SSHGateways"] = Json::array({sshGateway(draw)});
    }
    return transfer;
}

Json webSettings(Draw& draw, const std::string& url) {
    const std::vector<std::pair<std::string, Json>> pool = {
        {"AuthenticationMode", draw.between(0, 4)},
        {"AutoFillLogin", true},
        {"AutoSubmit", draw.chance(50)},
        {"ClearCache", draw.chance(10)},
        {"Domain", std::string(draw.pick(domains))},
        {"EnableWebBrowserExtension", draw.chance(60)},
        {"EquivalentURLs", url},
        {"FormId", "login"},
        {"IgnoreCertificateErrors", draw.chance(5)},
        {"OpenInNewWindow", draw.chance(30)},
        {"PasswordControlId", "password"},
        {"PrivateSessionMode", draw.between(0, 3)},
        {"ProxyEnabled", draw.chance(10)},
        {"SafePassword", draw.envelope()},
        {"SubmitControlId", "submit"},
        {"UserName", std::string(draw.pick(users))},
        {"UserNameControlId", "username"},
        {"WebBrowserApplication", draw.between(0, 5)},
        {"ZoomFactor", 100},
    };
    return pickMembers(draw, pool, draw.between(10, 19));
}

Json credentials(Draw& draw) {
    Json credentials = Json::object();
    credentials["CredentialType"] = draw.between(0, 3);
    credentials["UserName"] = std::string(draw.pick(users));
    credentials["SafePassword"] = draw.envelope();
    credentials["Domain"] = std::string(draw.pick(domains));
    if (draw.chance(20)) {
        Json list = Json::array();
        const auto count = draw.between(1, 5);
        for (std::int64_t i = 0; i < count; ++i) {
            Json item = Json::object();
            item["Id"] = draw.uuid();
            item["User"] = std::string(draw.pick(users));
            item["SafePassword"] = draw.envelope();
            item["Host"] = hostName(draw);
            item["Description"] = std::string(draw.pick(words));
            list.push_back(std::move(item));
        }
        credentials["PasswordList"] = std::move(list);
    }
    return credentials;
}

Json otpSettings(Draw& draw) {
    Json otp = Json::object();
    otp["CodeSize"] = draw.between(0, 1);
    otp["HashAlgorithm"] = draw.between(0, 2);
    otp["SafeKey"] = draw.envelope();
    otp["TimeStep"] = 30;
    otp["QRCodeAccountName"] = std::string(draw.pick(users)) + "@example.com";
    otp["QRCodeApplicationName"] = std::string(draw.pick(words));
    otp["SourceMode"] = 2;
    return otp;
}

// One entry; `nested` entries carry no children of their own.
Json entry(Draw& draw, const std::string& repositoryId, bool nested) {
    constexpr int group = 25;
    constexpr int credential = 26;
    constexpr int rdp = 1;
    constexpr int ssh = 77;
    constexpr int ftp = 9;
    constexpr int web = 5;

    const auto roll = draw.between(0, 99);
    Json result;
    if (roll < 15) {
        result = commonMembers(draw, group, repositoryId);
        Json details = Json::object();
        details["GroupType"] = draw.between(0, 14);
        if (draw.chance(40)) {
            details["Domain"] = std::string(draw.pick(domains));
            details["UserName"] = std::string(draw.pick(users));
        }
        result["GroupDetails"] = std::move(details);
    } else if (roll < 35) {
        result = commonMembers(draw, credential, repositoryId);
        result["Credentials"] = credentials(draw);
    } else if (roll < 50) {
        result = commonMembers(draw, rdp, repositoryId);
        result["Host"] = hostName(draw);
        result["HostPort"] = 3389;
        result["RDP"] = rdpSettings(draw);
    } else if (roll < 70) {
        result = commonMembers(draw, ssh, repositoryId);
        result["Host"] = hostName(draw);
        result["HostPort"] = 22;
        result["Terminal"] = terminalSettings(draw);
        result["HasTerminal"] = true;
    } else if (roll < 80) {
        result = commonMembers(draw, ftp, repositoryId);
        result["Host"] = hostName(draw);
        result["Ftp"] = fileTransferSettings(draw);
        result["HasFtp"] = true;
    } else {
        result = commonMembers(draw, web, repositoryId);
        const std::string url = "https://" + hostName(draw) + "/login";
        result["Url"] = url;
        result["Web"] = webSettings(draw, url);
    }
    const auto type = result["ConnectionType"].get<int>();
    if ((type == credential || type == web) && draw.chance(25)) {
        result["HasOTP"] = true;
        result["OTP"] = otpSettings(draw);
    }
    if (type != group && draw.chance(2)) {
        result["IsTemplate"] = true;
        result["TemplateName"] = result["Name"];
        Json templateInfo = Json::object();
        templateInfo["EntryName"] = result["Name"];
        templateInfo["UseInAdd"] = true;
        templateInfo["UseInQuickConnect"] = draw.chance(50);
        templateInfo["KeepTemplateNameOnUse"] = false;
        result["Template"] = std::move(templateInfo);
    }
    if (!nested && draw.chance(3)) {
        Json children = Json::array();
        const auto count = draw.between(1, 3);
        for (std::int64_t i = 0; i < count; ++i) {
            children.push_back(entry(draw, repositoryId, true));
        }
        result["Children"] = std::move(children);
    }
    return result;
}

struct Corpus {
    std::vector<std::string> texts;
    std::vector<Connection> records;
    std::vector<nlohmann::json> documents;
    std::int64_t bytes = 0;
};

const Corpus& corpus() {
    static const Corpus built = [] {
        Corpus result;
        Draw draw(corpusSeed);
        const std::array<std::string, 3> repositories = {draw.uuid(), draw.uuid(), draw.uuid()};
        result.texts.reserve(corpusSize);
        result.records.reserve(corpusSize);
        result.documents.reserve(corpusSize);
        for (std::size_t i = 0; i < corpusSize; ++i) {
            const std::string& repositoryId = repositories[static_cast<std::size_t>(draw.between(0, 2))];
            const std::string draft = entry(draw, repositoryId, false).dump();
            std::string text = Connection::fromJsonText(draft).toJsonText();
            text.reserve(text.size() + recordTextPadding);
            result.bytes += static_cast<std::int64_t>(text.size());
            result.records.push_back(Connection::fromJsonText(text));
            result.documents.push_back(nlohmann::json::parse(text));
            result.texts.push_back(std::move(text));
        }
        return result;
    }();
    return built;
}

void countRecords(benchmark::State& state, std::int64_t bytes) {
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["records"] =
        benchmark::Counter(static_cast<double>(state.iterations() * corpusSize), benchmark::Counter::kIsRate);
}

// A vault load: one reader for the batch, every text read where it lies.
void recordsRead(benchmark::State& state) {
    const Corpus& entries = corpus();
    RecordTextReader reader;
    for (auto _ : state) {
        for (const std::string& text : entries.texts) {
            Connection record = reader.read<Connection>(text);
            benchmark::DoNotOptimize(record);
        }
    }
    countRecords(state, entries.bytes);
}
BENCHMARK(recordsRead)->Unit(benchmark::kMillisecond);

// One text at a time through fromJsonText: each is copied into the thread's
// reader first.
void recordsReadOneByOne(benchmark::State& state) {
    const Corpus& entries = corpus();
    for (auto _ : state) {
        for (const std::string& text : entries.texts) {
            Connection record = Connection::fromJsonText(text);
            benchmark::DoNotOptimize(record);
        }
    }
    countRecords(state, entries.bytes);
}
BENCHMARK(recordsReadOneByOne)->Unit(benchmark::kMillisecond);

// The reader on nlohmann's SAX parser that read texts before.
void recordsReadReference(benchmark::State& state) {
    const Corpus& entries = corpus();
    for (auto _ : state) {
        for (const std::string& text : entries.texts) {
            Connection record;
            korvane::schema::readRecordTextReference(record, text);
            benchmark::DoNotOptimize(record);
        }
    }
    countRecords(state, entries.bytes);
}
BENCHMARK(recordsReadReference)->Unit(benchmark::kMillisecond);

void domParse(benchmark::State& state) {
    const Corpus& entries = corpus();
    for (auto _ : state) {
        for (const std::string& text : entries.texts) {
            nlohmann::json document = nlohmann::json::parse(text);
            benchmark::DoNotOptimize(document);
        }
    }
    countRecords(state, entries.bytes);
}
BENCHMARK(domParse)->Unit(benchmark::kMillisecond);

// simdjson's own tree of each text, its parser reused as its documentation
// advises.
void simdjsonDomParse(benchmark::State& state) {
    const Corpus& entries = corpus();
    simdjson::dom::parser parser;
    for (auto _ : state) {
        for (const std::string& text : entries.texts) {
            simdjson::dom::element document;
            if (parser.parse(simdjson::padded_string_view(text.data(), text.size(), readableBytes(text)))
                    .get(document)) {
                state.SkipWithError("simdjson could not parse a corpus text");
                return;
            }
            benchmark::DoNotOptimize(document);
        }
    }
    countRecords(state, entries.bytes);
}
BENCHMARK(simdjsonDomParse)->Unit(benchmark::kMillisecond);

void recordsWrite(benchmark::State& state) {
    const Corpus& entries = corpus();
    for (auto _ : state) {
        for (const Connection& record : entries.records) {
            std::string text = record.toJsonText();
            benchmark::DoNotOptimize(text);
        }
    }
    state.SetBytesProcessed(state.iterations() * entries.bytes);
}
BENCHMARK(recordsWrite)->Unit(benchmark::kMillisecond);

void domDump(benchmark::State& state) {
    const Corpus& entries = corpus();
    for (auto _ : state) {
        for (const nlohmann::json& document : entries.documents) {
            std::string text = document.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
            benchmark::DoNotOptimize(text);
        }
    }
    state.SetBytesProcessed(state.iterations() * entries.bytes);
}
BENCHMARK(domDump)->Unit(benchmark::kMillisecond);

// The console output as usual, keeping each benchmark's CPU time per
// iteration (the mean, when repetitions are asked for) for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) {
                continue;
            }
            const bool mean = run.run_type == Run::RT_Aggregate && run.aggregate_name == "mean";
            if (run.run_type == Run::RT_Iteration || mean) {
                const std::string name = run.run_name.function_name;
                if (mean || !means.contains(name)) {
                    times[name] = run.GetAdjustedCPUTime();
                }
                if (mean) {
                    means[name] = true;
                }
            }
        }
    }

    void printRecordsPerSecond(const char* label, const std::string& name, std::size_t records) const {
        const auto time = times.find(name);
        if (time == times.end() || time->second <= 0) {
            return;
        }
        // Times are in milliseconds per pass over the corpus.
        std::printf("%-28s %.0f  (%s)\n", label, static_cast<double>(records) * 1000.0 / time->second, name.c_str());
    }

    void printRatio(const char* label, const std::string& numerator, const std::string& denominator) const {
        const auto top = times.find(numerator);
        const auto bottom = times.find(denominator);
        if (top == times.end() || bottom == times.end() || bottom->second <= 0) {
            return;
        }
        std::printf("%-28s %.2f  (%s / %s)\n", label, top->second / bottom->second, numerator.c_str(),
                    denominator.c_str());
    }

private:
    std::map<std::string, double> times;
    std::map<std::string, bool> means;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    const Corpus& entries = corpus();
    std::printf("corpus: %zu entries, %lld bytes\n", entries.texts.size(), static_cast<long long>(entries.bytes));
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::fflush(stdout);
    reporter.printRatio("records read / DOM parse:", "recordsRead", "domParse");
    reporter.printRatio("records read / simdjson DOM:", "recordsRead", "simdjsonDomParse");
    reporter.printRatio("reference read / DOM parse:", "recordsReadReference", "domParse");
    reporter.printRecordsPerSecond("records read per second:", "recordsRead", entries.texts.size());
    reporter.printRatio("records write / DOM dump:", "recordsWrite", "domDump");
    benchmark::Shutdown();
    return 0;
}
