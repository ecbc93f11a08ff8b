#pragma once

// Which element shows an entry's equivalent URLs: nothing, the read-only
// list, or the editor. The views own the lists themselves; this is the
// choice between them.

#include <optional>
#include <string>
#include <vector>

namespace korvane::helpers {

class EquivalentUrlListModel {
public:
    enum class Shown { Nothing, ReadOnlyList, Editor };

    struct Choice {
        Shown shown = Shown::Nothing;
        // The URLs the chosen element lists (an absent list is empty).
        std::vector<std::string> urls;
    };

    // Outside edit mode, no list or an empty one shows nothing and any other
    // list is shown read-only; in edit mode the editor is shown, also for an
    // absent or empty list so that a first URL can be added.
    static Choice choose(bool editMode, const std::optional<std::vector<std::string>>& urls) {
        std::vector<std::string> listed = urls.value_or(std::vector<std::string>());
        if (editMode) {
            return {Shown::Editor, std::move(listed)};
        }
        if (listed.empty()) {
            return {Shown::Nothing, {}};
        }
        return {Shown::ReadOnlyList, std::move(listed)};
    }
};

}  // namespace korvane::helpers
