#pragma once

// The credential link of whichever record carries an entry's credentials: the
// entry record itself, a data entry, or a record of its own kind. The
// credential selector of the edit forms works through this view, which reaches
// the link's members by name, so every record with those members serves.
//
// A record may lack some of the members (a data entry has no saved path and
// no social-login members): reading one gives nothing, and setting one
// changes nothing and answers false.

#include "schema/schema_enums_fwd.h"
#include "shared/core/models/schema/record.h"

#include <optional>
#include <string>
#include <string_view>

namespace korvane::schema {

class CredentialTarget {
public:
    explicit CredentialTarget(Record& record) : target(&record) {}

    std::optional<std::string> credentialConnectionID() const { return text("credentialConnectionID"); }
    bool setCredentialConnectionID(std::optional<std::string> value) {
        return setText("credentialConnectionID", std::move(value));
    }
    std::optional<std::string> credentialRepositoryID() const { return text("credentialRepositoryID"); }
    bool setCredentialRepositoryID(std::optional<std::string> value) {
        return setText("credentialRepositoryID", std::move(value));
    }
    std::optional<std::string> credentialDynamicValue() const { return text("credentialDynamicValue"); }
    bool setCredentialDynamicValue(std::optional<std::string> value) {
        return setText("credentialDynamicValue", std::move(value));
    }
    std::optional<std::string> personalConnectionID() const { return text("personalConnectionID"); }
    bool setPersonalConnectionID(std::optional<std::string> value) {
        return setText("personalConnectionID", std::move(value));
    }
    std::optional<std::string> credentialConnectionSavedPath() const { return text("credentialConnectionSavedPath"); }
    bool setCredentialConnectionSavedPath(std::optional<std::string> value) {
        return setText("credentialConnectionSavedPath", std::move(value));
    }
    std::optional<std::string> credentialSocialLoginWebsiteConnectionID() const {
        return text("credentialSocialLoginWebsiteConnectionID");
    }
    bool setCredentialSocialLoginWebsiteConnectionID(std::optional<std::string> value) {
        return setText("credentialSocialLoginWebsiteConnectionID", std::move(value));
    }
    std::optional<SocialLoginProvider> credentialSocialLoginProvider() const;
    bool setCredentialSocialLoginProvider(std::optional<SocialLoginProvider> value);

    // Whether the record has the member at all.
    bool has(std::string_view memberName) const { return target->findMember(memberName) != nullptr; }

private:
    std::optional<std::string> text(std::string_view memberName) const;
    bool setText(std::string_view memberName, std::optional<std::string> value);

    Record* target;
};

}  // namespace korvane::schema
