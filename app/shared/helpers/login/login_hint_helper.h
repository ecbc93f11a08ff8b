#pragma once

#include "shared/services/secure_storage/token_storage_helper.h"

#include <QCoro/QCoroTask>

#include <string>

namespace korvane {

// The user name to suggest to the identity service: "preferred_username" (else
// "username") of the ID token stored under the application key. Never fails:
// no tokens, no ID token, no claim or any error gives the fallback (errors are
// logged, a missing token map is not).
class LoginHintHelper {
public:
    LoginHintHelper() = delete;

    static QCoro::Task<std::string> resolve(TokenStorageHelper storage, std::string applicationKey,
                                            std::string fallback);
};

}  // namespace korvane
