/*
 * Answers questions about a cause from one table indexed by the enum's value, and turns column
 * numbers into spreadsheet letters.
 */
#include "fault.h"

#include <array>

namespace importcheck {

namespace {

struct CauseTexts
{
    const char16_t *name;
    const char16_t *caption;
    bool warning;
};

// The entries stand in the order of Cause, whose number is the index. One entry too few still
// compiles and leaves the last cause with null texts.
constexpr std::array<CauseTexts, CauseCount> causes = {{
    {u"missing-column", u"映射列不存在", false},
    {u"required-empty", u"必录项为空", false},
    {u"not-number", u"不是数字", false},
    {u"out-of-range", u"超出范围", false},
    {u"not-date", u"不是日期", false},
    {u"not-boolean", u"不是是否值", false},
    {u"unknown-code", u"代码不存在", false},
    {u"ambiguous-name", u"名称对应多个代码", false},
    {u"resolved-by-name", u"按名称取代码", true},
    {u"duplicate-key", u"关键字重复", false},
    {u"cycle", u"BOM结构循环", false},
    {u"unknown-child", u"子项物料未知", true},
    {u"codes-unchecked", u"基础资料未检查", true},
}};

} // namespace

bool isWarning(Cause cause)
{
    return causes[size_t(cause)].warning;
}

QString causeName(Cause cause)
{
    return QString::fromUtf16(causes[size_t(cause)].name);
}

QString causeCaption(Cause cause)
{
    return QString::fromUtf16(causes[size_t(cause)].caption);
}

// Base 26 without a zero digit, hence the minus one at each step: column 27 starts as 28, gives B,
// leaves 1, gives A, so "AB".
QString columnLetter(int column)
{
    QString letters;
    for (int rest = column + 1; rest > 0; rest = (rest - 1) / 26)
        letters.prepend(QChar(u'A' + (rest - 1) % 26));
    return letters;
}

} // namespace importcheck
