#include "shared/widgets/ui/input/mfa_code_formatter.h"

namespace korvane {

MfaCodeFormatter::~MfaCodeFormatter() = default;

MfaCodeFormatter::Edit MfaCodeFormatter::formatEditUpdate(const QString&, const QString& newValue) {
    QString digits;
    for (const QChar c : newValue) {
        // Only ASCII digits: other scripts' digits are no code.
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            digits += c;
            if (digits.size() == 6) {
                break;
            }
        }
    }
    if (digits.size() > 3) {
        digits.insert(3, QLatin1Char(' '));
    }
    return {digits, static_cast<int>(digits.size())};
}

QValidator::State MfaCodeFormatter::validate(QString& input, int& pos) const {
    const Edit edit = formatEditUpdate({}, input);
    input = edit.text;
    pos = edit.caret;
    return Acceptable;
}

void MfaCodeFormatter::fixup(QString& input) const {
    input = formatEditUpdate({}, input).text;
}

}  // namespace korvane
