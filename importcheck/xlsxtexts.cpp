/*
 * Turns arbitrary text into cell texts and sheet names that a workbook can hold. xlsxCellText
 * finds the first character needing an escape and rewrites the text from there on, while
 * xlsxSheetName replaces what is not allowed by "_" instead of escaping it. Both rely on xmlHolds
 * to judge single UTF-16 units.
 */
#include "xlsxtexts.h"

#include "rejectedrowserror.h"

namespace importcheck::rejectedrows {

namespace {

// The length of "_xHHHH_": underscore, x, four hex digits, underscore.
constexpr qsizetype escapeLength = 7;

bool isHex(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}

// Whether "_xHHHH_" begins at `at`: the reader would take it for an escape.
bool escapeAt(const QString &text, qsizetype at)
{
    if (at + escapeLength > text.size() || text[at] != u'_' || text[at + 1] != u'x' ||
        text[at + escapeLength - 1] != u'_')
        return false;
    for (qsizetype i = at + 2; i < at + escapeLength - 1; ++i) {
        if (!isHex(text[i]))
            return false;
    }
    return true;
}

// Looks both ways, so that either half of a pair passes and a lone half does not.
bool pairedSurrogate(const QString &text, qsizetype at)
{
    const QChar c = text[at];
    if (c.isHighSurrogate())
        return at + 1 < text.size() && text[at + 1].isLowSurrogate();
    return c.isLowSurrogate() && at > 0 && text[at - 1].isHighSurrogate();
}

// Whether XML holds the character at `at` as itself.
bool xmlHolds(const QString &text, qsizetype at)
{
    const char16_t u = text[at].unicode();
    if (u < 0x20)
        return u == u'\t' || u == u'\n';
    if (QChar::isSurrogate(u))
        return pairedSurrogate(text, at);
    return u != 0xFFFE && u != 0xFFFF;
}

// Pads to four digits: a carriage return (0xD) becomes "_x000D_".
void appendEscape(QString &into, char16_t code)
{
    into += QStringLiteral("_x") + QString::number(code, 16).rightJustified(4, u'0').toUpper() + u'_';
}

// Whether the character at `at` is written other than as itself.
bool escapedAt(const QString &text, qsizetype at)
{
    return !xmlHolds(text, at) || escapeAt(text, at);
}

} // namespace

QByteArray xlsxCellText(const QString &text)
{
    // Most of the work is avoided for a text without escapes, which is converted as it stands.
    qsizetype first = 0;
    while (first < text.size() && !escapedAt(text, first))
        ++first;
    if (first == text.size()) {
        if (text.size() > maxCellText)
            raise(Problem::TextTooLong);
        return text.toUtf8();
    }
    QString written;
    written.reserve(text.size() + escapeLength);
    written += QStringView(text).first(first);
    for (qsizetype i = first; i < text.size(); ++i) {
        if (!xmlHolds(text, i))
            appendEscape(written, text[i].unicode());
        else if (escapeAt(text, i))
            appendEscape(written, u'_');
        else
            written += text[i];
        // Measured on the escaped text, where one character may take seven; checking in the loop
        // stops the growth early.
        if (written.size() > maxCellText)
            raise(Problem::TextTooLong);
    }
    return written.toUtf8();
}

QString xlsxSheetName(const QString &name)
{
    QString valid = name;
    for (qsizetype i = 0; i < valid.size(); ++i) {
        if (QStringView(u"[]:*?/\\").contains(valid[i]) || valid[i].unicode() < 0x20 || !xmlHolds(valid, i))
            valid[i] = u'_';
    }
    // When the 31st character is the first half of a surrogate pair, the cut falls after 30.
    if (valid.size() > maxSheetName)
        valid.truncate(valid[maxSheetName - 1].isHighSurrogate() ? maxSheetName - 1 : maxSheetName);
    if (valid.startsWith(u'\''))
        valid[0] = u'_';
    // Done after the cut, which may have left an apostrophe at the end.
    if (valid.endsWith(u'\''))
        valid[valid.size() - 1] = u'_';
    if (valid.isEmpty() || valid.compare(u"History", Qt::CaseInsensitive) == 0)
        return QStringLiteral("Sheet1");
    return valid;
}

} // namespace importcheck::rejectedrows
