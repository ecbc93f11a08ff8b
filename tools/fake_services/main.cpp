// korvane-fake-services: runs the loopback fakes of the identity service, the
// account service and a Pellix space until interrupted, so the application can
// be pointed at them.
//
//   korvane-fake-services [--seed <file>] [--identity-port <n>]
//                         [--account-port <n>] [--pellix-port <n>] [--user <id or name>]
//                         [--setup-required] [--encryption-service]
//
// --setup-required: the space waits for its first setup (pre-login refuses
// with 3 until the client posts /setup). --encryption-service: the space has
// an encryption service (sign-ins that ask for it get the space key in the ID
// token).
//
// Prints one line per service ("<service> http://127.0.0.1:<port>") and stays up
// until SIGINT or SIGTERM.

#include "fixtures/fakes/fake_services.h"

#include <csignal>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <string_view>

namespace {

int usage(const char* program) {
    std::cerr << "usage: " << program
              << " [--seed <file>] [--identity-port <n>] [--account-port <n>] [--pellix-port <n>]"
                 " [--user <id or name>] [--setup-required] [--encryption-service]\n";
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
        if (i + 1 >= argc) {
            return usage(argv[0]);
        }
        const char* value = argv[++i];
        if (arg == "--seed") {
            seedPath = value;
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
        std::cout << "identity " << services.identityUrl() << '\n'
                  << "account " << services.accountUrl() << '\n'
                  << "pellix " << services.pellixUrl() << '\n'
                  << "client_id " << services.clientId() << std::endl;

        int received = 0;
        sigwait(&stopSignals, &received);
        std::cout << "stopping after " << services.requests().size() << " requests" << std::endl;
    } catch (const std::exception& error) {
        std::cerr << "korvane-fake-services: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
