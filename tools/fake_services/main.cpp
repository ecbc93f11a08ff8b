// korvane-fake-services: runs the loopback fakes of the identity service, the
// account service, a Pellix space and a Zarvix server until interrupted, so
// the application can be pointed at them.
//
//   korvane-fake-services [--seed <file>] [--identity-port <n>]
//                         [--account-port <n>] [--pellix-port <n>] [--user <id or name>]
//                         [--setup-required] [--encryption-service]
//                         [--zarvix-seed <file>] [--zarvix-port <n>] [--zarvix-https]
//                         [--zarvix-version <version>] [--zarvix-user <id>]
//                         [--zarvix-generate <entries>] [--zarvix-log <file>]
//
// --zarvix-generate adds a vault of that many generated entries.
// --zarvix-log writes the Zarvix request log (JSON lines) to the file on exit.
//
// --setup-required: the space waits for its first setup (pre-login refuses
// with 3 until the client posts /setup). --encryption-service: the space has
// an encryption service (sign-ins that ask for it get the space key in the ID
// token).
//
// Prints one line per service ("<service> http://127.0.0.1:<port>", "zarvix"
// among them), the client id last, and stays up
// until SIGINT or SIGTERM.

#include "fixtures/fakes/fake_services.h"
#include "fixtures/fakes/fake_zarvix.h"

#include <csignal>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>

namespace {

int usage(const char* program) {
    std::cerr << "usage: " << program
              << " [--seed <file>] [--identity-port <n>] [--account-port <n>] [--pellix-port <n>]"
                 " [--user <id or name>] [--setup-required] [--encryption-service]"
                 " [--zarvix-seed <file>] [--zarvix-port <n>] [--zarvix-https] [--zarvix-version <version>]"
                 " [--zarvix-user <id>] [--zarvix-generate <entries>] [--zarvix-log <file>]\n";
    return 2;
}

bool readPort(const char* text, int& port) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 0 || value > 65535) {
        return false;
    }
    port = static_cast<int>(value);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    korvane::test::FakeServices::Options options;
    std::string seedPath;
    std::string user;
    bool setupRequired = false;
    bool encryptionService = false;
    korvane::test::FakeZarvix::Options zarvixOptions;
    std::string zarvixSeedPath;
    std::string zarvixVersion;
    std::string zarvixUser;
    std::string zarvixLog;
    long zarvixGenerate = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--setup-required") {
            setupRequired = true;
            continue;
        }
        if (arg == "--encryption-service") {
            encryptionService = true;
            continue;
        }
        if (arg == "--zarvix-https") {
            zarvixOptions.https = true;
            continue;
        }
        if (i + 1 >= argc) {
            return usage(argv[0]);
        }
        const char* value = argv[++i];
        if (arg == "--seed") {
            seedPath = value;
        } else if (arg == "--zarvix-seed") {
            zarvixSeedPath = value;
        } else if (arg == "--zarvix-version") {
            zarvixVersion = value;
        } else if (arg == "--zarvix-user") {
            zarvixUser = value;
        } else if (arg == "--zarvix-log") {
            zarvixLog = value;
        } else if (arg == "--zarvix-generate") {
            char* end = nullptr;
            zarvixGenerate = std::strtol(value, &end, 10);
            if (end == value || *end != '\0' || zarvixGenerate < 0) {
                return usage(argv[0]);
            }
        } else if (arg == "--zarvix-port") {
            if (!readPort(value, zarvixOptions.port)) {
                return usage(argv[0]);
            }
        } else if (arg == "--user") {
            user = value;
        } else if (arg == "--identity-port") {
            if (!readPort(value, options.identityPort)) {
                return usage(argv[0]);
            }
        } else if (arg == "--account-port") {
            if (!readPort(value, options.accountPort)) {
                return usage(argv[0]);
            }
        } else if (arg == "--pellix-port") {
            if (!readPort(value, options.pellixPort)) {
                return usage(argv[0]);
            }
        } else {
            return usage(argv[0]);
        }
    }

    // The server threads inherit this mask, so only sigwait below sees the signals.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    try {
        if (!seedPath.empty()) {
            options.seed = korvane::test::FakeServices::loadSeed(seedPath);
        }
        korvane::test::FakeServices services(std::move(options));
        if (!user.empty()) {
            services.setSignedInUser(user);
        }
        if (setupRequired) {
            services.setSetupRequired(true);
        }
        services.setEncryptionService(encryptionService);
        if (!zarvixSeedPath.empty()) {
            zarvixOptions.seed = korvane::test::FakeZarvix::loadSeed(zarvixSeedPath);
        }
        korvane::test::FakeZarvix zarvix(std::move(zarvixOptions));
        if (!zarvixVersion.empty()) {
            zarvix.setVersion(zarvixVersion);
        }
        if (!zarvixUser.empty()) {
            zarvix.setSignedInUser(zarvixUser);
        }
        if (zarvixGenerate > 0) {
            std::cout << "zarvix_generated_vault "
                      << zarvix.generateVault("Generated", static_cast<std::size_t>(zarvixGenerate)) << '\n';
        }
        std::cout << "identity " << services.identityUrl() << '\n'
                  << "account " << services.accountUrl() << '\n'
                  << "pellix " << services.pellixUrl() << '\n'
                  << "zarvix " << zarvix.url() << '\n'
                  << "client_id " << services.clientId() << std::endl;

        int received = 0;
        sigwait(&stopSignals, &received);
        if (!zarvixLog.empty()) {
            std::ofstream(zarvixLog, std::ios::binary | std::ios::trunc) << zarvix.requestLog();
        }
        std::cout << "stopping after " << services.requests().size() << " requests" << std::endl;
    } catch (const std::exception& error) {
        std::cerr << "korvane-fake-services: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
