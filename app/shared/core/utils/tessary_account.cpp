#include "shared/core/utils/tessary_account.h"

#include <utility>

namespace korvane {

TessaryAccount TessaryAccount::fromCloud(CloudSpaceSummary space, std::string displayName, int priority) {
    TessaryAccount account;
    account.spaceId = space.id.value_or(std::string());
    account.displayName = std::move(displayName);
    account.email = space.email;
    account.priority = priority;
    account.icon = TessaryIcon::tryParse(space.customIcon);
    account.space = std::move(space);
    return account;
}

TessaryAccount TessaryAccount::fromZarvix(ZarvixSpaceSummary space, int priority) {
    TessaryAccount account;
    account.spaceId = space.id.value_or(std::string());
    for (const std::optional<std::string>* name : {&space.fullName, &space.display, &space.email, &space.userID}) {
        if (*name && !(*name)->empty()) {
            account.displayName = **name;
            break;
        }
    }
    account.email = space.email;
    account.priority = priority;
    account.icon = TessaryIcon::tryParse(space.customIcon);
    account.space = std::move(space);
    return account;
}

TessaryKind TessaryAccount::kind() const {
    return std::holds_alternative<ZarvixSpaceSummary>(space) ? TessaryKind::zarvix : TessaryKind::cloud;
}

}  // namespace korvane
