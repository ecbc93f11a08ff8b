#pragma once

#include <any>
#include <optional>
#include <string>
#include <utility>

namespace korvane {

// One choice of a drop-down list: the label shown (a translation key or a
// plain text, may be absent), the stored value text, optional attached data
// (an entry, a vault ...), a header flag (off by default; no list reads it
// yet) and an enabled flag (a disabled choice is shown but cannot be picked).
struct DropdownValue {
    DropdownValue() = default;
    DropdownValue(std::optional<std::string> label, std::string valueText, std::any attached = {}, bool header = false,
                  bool isEnabled = true)
        : name(std::move(label)),
          value(std::move(valueText)),
          data(std::move(attached)),
          isHeader(header),
          enabled(isEnabled) {}

    std::optional<std::string> name;
    std::string value;
    std::any data;
    bool isHeader = false;
    bool enabled = true;
};

}  // namespace korvane
