#include "shared/core/utils/text_date_extensions.h"

#include <QString>

namespace korvane {

bool StringExtensions::isNotNullOrEmpty(std::optional<std::string_view> text) {
    return text.has_value() && !text->empty();
}

std::string StringExtensions::capitalize(std::string_view text) {
    if (text.empty()) {
        return {};
    }
    const QString whole = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    // A surrogate pair is one character.
    const qsizetype firstLength =
        (whole.size() > 1 && whole.at(0).isHighSurrogate() && whole.at(1).isLowSurrogate()) ? 2 : 1;
    const QString capitalized = whole.left(firstLength).toUpper() + whole.mid(firstLength).toLower();
    return capitalized.toStdString();
}

int DateEx::compareToWithNull(const std::optional<QDateTime>& receiver, const std::optional<QDateTime>& other) {
    const bool hasReceiver = receiver.has_value() && receiver->isValid();
    const bool hasOther = other.has_value() && other->isValid();
    if (!hasReceiver) {
        return hasOther ? -1 : 0;
    }
    if (!hasOther) {
        return 1;
    }
    const qint64 a = receiver->toMSecsSinceEpoch();
    const qint64 b = other->toMSecsSinceEpoch();
    if (a < b) {
        return -1;
    }
    return a > b ? 1 : 0;
}

}  // namespace korvane
