#include "shared/helpers/string_helper.h"

#include <QPalette>
#include <QTextBoundaryFinder>

namespace korvane {
namespace {

const QStringList& monospaceFamilies() {
    static const QStringList families{QStringLiteral("Cascadia Code"), QStringLiteral("Consolas"),
                                      QStringLiteral("Menlo"), QStringLiteral("monospace")};
    return families;
}

StringHelper::CharacterRole roleOf(const QString& character) {
    for (const QChar c : character) {
        if (c >= u'0' && c <= u'9') {
            return StringHelper::CharacterRole::Digit;
        }
    }
    if (character.size() == 1) {
        const QChar c = character.front();
        if (c >= u'A' && c <= u'Z') {
            return StringHelper::CharacterRole::UpperCaseLetter;
        }
        if (c >= u'a' && c <= u'z') {
            return StringHelper::CharacterRole::Letter;
        }
    }
    return StringHelper::CharacterRole::Symbol;
}

}  // namespace

std::vector<StringHelper::HighlightSpan> StringHelper::highlightSpecialCharactersSpans(
    const QString& text, const QPalette& palette, qreal fontSize, QFont::Weight fontWeight, qreal height) {
    QFont font;
    font.setFamilies(monospaceFamilies());
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(qMax(1, qRound(fontSize)));
    font.setWeight(fontWeight);

    std::vector<HighlightSpan> spans;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = finder.toNextBoundary();
        if (end <= start) {
            end = text.size();
        }
        HighlightSpan span;
        span.text = text.mid(start, end - start);
        span.role = roleOf(span.text);
        span.font = font;
        span.lineHeight = height;
        switch (span.role) {
            case CharacterRole::Digit:
                span.color = palette.color(QPalette::Highlight);
                break;
            case CharacterRole::UpperCaseLetter:
                span.color = palette.color(QPalette::Text);
                span.underline = true;
                break;
            case CharacterRole::Letter:
                span.color = palette.color(QPalette::Text);
                break;
            case CharacterRole::Symbol:
                span.color = QColor(Qt::red);
                break;
        }
        span.font.setUnderline(span.underline);
        spans.push_back(std::move(span));
        start = end;
    }
    return spans;
}

QString StringHelper::highlightSpecialCharacters(const QString& value, const QPalette& palette, qreal fontSize) {
    // pre-wrap keeps spaces (a password may hold several) while still letting
    // the label wrap the row.
    QString html = QStringLiteral(
                       "<p style=\"white-space:pre-wrap; margin:0; font-family:'Cascadia Code','Consolas','Menlo',"
                       "monospace; font-size:%1px;\">")
                       .arg(qMax(1, qRound(fontSize)));
    for (const HighlightSpan& span : highlightSpecialCharactersSpans(value, palette, fontSize)) {
        html += QStringLiteral("<span style=\"color:%1;%2\">%3</span>")
                    .arg(span.color.name(QColor::HexRgb),
                         span.underline ? QStringLiteral(" text-decoration:underline;") : QString(),
                         span.text.toHtmlEscaped());
    }
    html += QStringLiteral("</p>");
    return html;
}

}  // namespace korvane
