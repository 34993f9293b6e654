#include "xlsxescapes.h"

namespace templates::xlsx {

namespace {

constexpr qsizetype escapeLength = 7;

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// The code of the escape at `at`, or -1 when none begins there.
int escapeAt(const QString &text, qsizetype at)
{
    if (at + escapeLength > text.size() || text[at] != u'_' || text[at + 1] != u'x' ||
        text[at + escapeLength - 1] != u'_')
        return -1;
    int code = 0;
    for (qsizetype i = at + 2; i < at + escapeLength - 1; ++i) {
        const int digit = hexValue(text[i]);
        if (digit < 0)
            return -1;
        code = code * 16 + digit;
    }
    return code;
}

} // namespace

QString unescapedText(const QString &text)
{
    if (!text.contains(u'_'))
        return text;
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int code = escapeAt(text, i);
        if (code < 0) {
            result.append(text[i]);
        } else {
            result.append(QChar(char16_t(code)));
            i += escapeLength - 1;
        }
    }
    return result;
}

} // namespace templates::xlsx
