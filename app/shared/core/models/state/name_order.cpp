#include "shared/core/models/state/name_order.h"

namespace korvane::models {

namespace {

QString fromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

QString withoutDiacritics(const QString& text) {
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString plain;
    plain.reserve(decomposed.size());
    for (const QChar character : decomposed) {
        if (!character.isMark()) {
            plain.append(character);
        }
    }
    return plain.normalized(QString::NormalizationForm_C);
}

QString lowerThenPlainName(std::string_view name) {
    return withoutDiacritics(fromUtf8(name).toLower());
}

QString plainThenLowerName(std::string_view name) {
    return withoutDiacritics(fromUtf8(name)).toLower();
}

}  // namespace korvane::models
