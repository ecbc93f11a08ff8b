#pragma once

// MfaCodeFormatter: keeps a six-digit verification code as "123 456" while
// it is typed or pasted. Everything but the digits 0-9 goes, at most six
// digits stay, a space follows the third when more than three remain, and
// the caret ends up at the end.

#include <QValidator>

namespace korvane {

class MfaCodeFormatter : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;
    ~MfaCodeFormatter() override;

    struct Edit {
        QString text;
        int caret = 0;
        bool operator==(const Edit&) const = default;
    };
    // The new value of an edit (the old value plays no part).
    static Edit formatEditUpdate(const QString& oldValue, const QString& newValue);

    State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
};

}  // namespace korvane
