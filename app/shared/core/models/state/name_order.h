#pragma once

// The name comparisons of the vault, user and group lists: both forms compare
// UTF-16 code units, ascending.

#include <string_view>

#include <QString>

namespace korvane::models {

// Accents and other combining marks removed ("Été" -> "Ete").
QString withoutDiacritics(const QString& text);
// Lower-cased, then without diacritics (vaults and groups).
QString lowerThenPlainName(std::string_view name);
// Without diacritics, then lower-cased (users).
QString plainThenLowerName(std::string_view name);

}  // namespace korvane::models
