#include "shared/core/models/schema/credential_target.h"

#include "schema/enums/social_login_provider.h"
#include "shared/core/models/schema/enum_runtime.h"

#include "runtime/bounded_json.h"

#include <nlohmann/json.hpp>

namespace korvane::schema {

namespace {

constexpr std::string_view socialLoginProviderMember = "credentialSocialLoginProvider";

}  // namespace

std::optional<std::string> CredentialTarget::text(std::string_view memberName) const {
    if (!has(memberName)) {
        return std::nullopt;
    }
    const OrderedJson value = target->fieldValue(memberName);
    return value.is_string() ? std::optional<std::string>(value.get<std::string>()) : std::nullopt;
}

bool CredentialTarget::setText(std::string_view memberName, std::optional<std::string> value) {
    if (!has(memberName)) {
        return false;
    }
    target->setFieldValue(memberName, value ? OrderedJson(std::move(*value)) : OrderedJson(nullptr));
    return true;
}

std::optional<SocialLoginProvider> CredentialTarget::credentialSocialLoginProvider() const {
    if (!has(socialLoginProviderMember)) {
        return std::nullopt;
    }
    const OrderedJson value = target->fieldValue(socialLoginProviderMember);
    const auto code = value.is_number_integer() ? json::toInt64(value) : std::nullopt;
    return code ? enumFromCode<SocialLoginProvider>(*code) : std::nullopt;
}

bool CredentialTarget::setCredentialSocialLoginProvider(std::optional<SocialLoginProvider> value) {
    if (!has(socialLoginProviderMember)) {
        return false;
    }
    target->setFieldValue(socialLoginProviderMember, value ? OrderedJson(enumCode(*value)) : OrderedJson(nullptr));
    return true;
}

}  // namespace korvane::schema
