/*
 * Derives from a field's declared type how its values are to be read, and reads single values by
 * that rule. valueRuleOf chooses the rule, which callers can keep for a whole column; readValue
 * applies it and returns either the value in its uniform form or the value as read together with a
 * problem. numberOf and quantityRangeOf serve the number rules, and nothing is kept between calls
 * except the compiled patterns and word lists.
 */
#include "valuerules.h"

#include "checktexts.h"

#include "templates/celltext.h"

#include <QDate>
#include <QRegularExpression>

#include <charconv>
#include <cmath>

namespace importcheck {

namespace {

using automation::Variant;
using Kind = ValueRule::Kind;

// Also the size of the buffer in numberOf, so the length test there guards the copy.
constexpr qsizetype LongestNumber = 64;

ValueRule decimalRule(const QString &valueType)
{
    static const QRegularExpression precision(
        QStringLiteral("^DECIMAL\\s*\\(\\s*(\\d{1,2})\\s*(?:,\\s*(\\d{1,2})\\s*)?\\)$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = precision.match(valueType);
    // Without a readable precision the bound is infinite, which no finite number reaches in
    // readNumber.
    if (!match.hasMatch())
        return {Kind::Decimal, 0, HUGE_VAL, 0};
    // Digits before the point give the bound, which is itself excluded: DECIMAL(10,2) leaves 8, so
    // values must stay below 100000000. A missing second number counts as 0, and a scale above the
    // precision leaves a bound of 1. Surplus decimals of a value are not checked.
    const int digits = match.captured(1).toInt() - match.captured(2).toInt();
    return {Kind::Decimal, 0, std::pow(10.0, std::max(digits, 0)), 0};
}

qsizetype textLimitOf(const QString &valueType)
{
    static const QRegularExpression limit(QStringLiteral("^N?(?:VAR)?CHAR\\s*\\(\\s*(\\d{1,6})\\s*\\)$"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = limit.match(valueType);
    // 0 stands for no limit: NVARCHAR(80) gives 80, a type without a length gives 0.
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

ValueReading problem(const QString &value, Cause cause, const QString &text, QList<Variant> arguments)
{
    return {value, ValueProblem{cause, text, std::move(arguments)}};
}

ValueReading readNumber(const ValueRule &rule, QStringView key, const QString &value)
{
    const std::optional<double> number = numberOf(value);
    if (!number)
        return problem(value, Cause::NotNumber, texts::NotNumber, {value});
    if (rule.kind == Kind::Integer) {
        // Judged by value, not by spelling: "3.0" passes as whole, "3.5" does not.
        if (std::floor(*number) != *number)
            return problem(value, Cause::NotNumber, texts::NotWholeNumber, {value});
        if (*number < rule.lowest || *number > rule.highest)
            return problem(value, Cause::OutOfRange, texts::IntegerOutOfRange,
                           {value, templates::numberText(rule.lowest), templates::numberText(rule.highest)});
    } else if (std::fabs(*number) >= rule.highest) {
        return problem(value, Cause::OutOfRange, texts::DecimalTooLarge,
                       {value, templates::numberText(rule.highest)});
    }
    // Comes on top of the type's own bounds and depends on the field's key alone.
    if (const std::optional<QuantityRange> range = quantityRangeOf(key)) {
        if (range->below(*number))
            return problem(value, Cause::OutOfRange,
                           range->lowIncluded ? texts::BelowRangeIncluded : texts::BelowRange,
                           {value, templates::numberText(range->low)});
        if (range->above(*number))
            return problem(value, Cause::OutOfRange, texts::AboveRange,
                           {value, templates::numberText(*range->high)});
    }
    // Written anew from the number, so "1.50" and "1.5" give the same text and compare as equal in
    // an import key.
    return {templates::numberText(*number), std::nullopt};
}

ValueReading readBoolean(const QString &value)
{
    static const QStringList yes = {QStringLiteral("1"), QStringLiteral("TRUE"), QStringLiteral("是"),
                                    QStringLiteral("Y"), QStringLiteral("YES")};
    static const QStringList no = {QStringLiteral("0"), QStringLiteral("FALSE"), QStringLiteral("否"),
                                   QStringLiteral("N"), QStringLiteral("NO")};
    // Blanks and case do not matter: " yes" is read as "1".
    const QString upper = value.trimmed().toUpper();
    if (yes.contains(upper))
        return {QStringLiteral("1"), std::nullopt};
    if (no.contains(upper))
        return {QStringLiteral("0"), std::nullopt};
    return problem(value, Cause::NotBoolean, texts::NotBoolean, {value});
}

// A date as PDM systems write it: 2024-01-31, 2024/1/31, 2024.1.31, 20240131, 2024年1月31日 and
// 31.01.2024, each with an optional time (13:45 or 13:45:10, after a blank or a "T"). Forms where
// day and month could be swapped (01/02/2024) are not taken.
std::optional<QString> dateOf(const QString &value)
{
    // The \2 asks for the same separator twice, so 2024-01/31 is refused. A fraction of a second
    // is accepted but not captured, and so dropped.
    static const QRegularExpression yearFirst(QStringLiteral(
        "^(\\d{4})(?:([-/.])(\\d{1,2})\\2(\\d{1,2})|年(\\d{1,2})月(\\d{1,2})日?|(\\d{2})(\\d{2}))"
        "(?:[ T](\\d{1,2}):(\\d{2})(?::(\\d{2})(?:\\.\\d{1,9})?)?)?$"));
    static const QRegularExpression dayFirst(
        QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4})(?: (\\d{1,2}):(\\d{2})(?::(\\d{2}))?)?$"));
    const QString trimmed = value.trimmed();
    int year = 0, month = 0, day = 0;
    QStringList time;
    if (const QRegularExpressionMatch match = yearFirst.match(trimmed); match.hasMatch()) {
        year = match.captured(1).toInt();
        // Each pair belongs to one of the three spellings, of which only one can have matched; the
        // groups of the others are not captured.
        for (const auto &[monthGroup, dayGroup] : {std::pair(3, 4), std::pair(5, 6), std::pair(7, 8)}) {
            if (match.hasCaptured(monthGroup)) {
                month = match.captured(monthGroup).toInt();
                day = match.captured(dayGroup).toInt();
            }
        }
        time = {match.captured(9), match.captured(10), match.captured(11)};
    } else if (const QRegularExpressionMatch european = dayFirst.match(trimmed); european.hasMatch()) {
        day = european.captured(1).toInt();
        month = european.captured(2).toInt();
        year = european.captured(3).toInt();
        time = {european.captured(4), european.captured(5), european.captured(6)};
    } else {
        return std::nullopt;
    }
    const QDate date(year, month, day);
    // The patterns only count digits; days such as 2024-02-30 are turned away here.
    if (!date.isValid())
        return std::nullopt;
    if (time.first().isEmpty())
        return date.toString(QStringLiteral("yyyy-MM-dd"));
    // Seconds left out are an empty text, which toInt() reads as 0: "13:45" becomes 13:45:00. An
    // hour such as 25 makes the time invalid and the whole value no date.
    const QTime clock(time.at(0).toInt(), time.at(1).toInt(), time.at(2).toInt());
    if (!clock.isValid())
        return std::nullopt;
    return date.toString(QStringLiteral("yyyy-MM-dd ")) + clock.toString(QStringLiteral("HH:mm:ss"));
}

} // namespace

ValueRule valueRuleOf(const CheckField &field)
{
    // A source table outweighs the declared type: even an INT field is then read as a code.
    if (!field.sourceTable.trimmed().isEmpty())
        return {Kind::Code, 0, 0, 0};
    const QString type = field.valueType.trimmed();
    const QString upper = type.toUpper();
    if (upper == u"INT")
        return {Kind::Integer, -2147483648.0, 2147483647.0, 0};
    if (upper == u"SMALLINT")
        return {Kind::Integer, -32768.0, 32767.0, 0};
    if (upper == u"BIT")
        return {Kind::Boolean, 0, 0, 0};
    if (upper == u"DATETIME")
        return {Kind::Date, 0, 0, 0};
    // Only the start is compared, so a bare DECIMAL arrives here too and gets no bound.
    if (upper.startsWith(u"DECIMAL"))
        return decimalRule(type);
    // Whatever type is not recognised above is taken as text.
    return {Kind::Text, 0, 0, textLimitOf(type)};
}

bool QuantityRange::below(double value) const
{
    return lowIncluded ? value < low : value <= low;
}

bool QuantityRange::above(double value) const
{
    return high && value > *high;
}

std::optional<QuantityRange> quantityRangeOf(QStringView key)
{
    // The low end is excluded, so a quantity of 0 is a fault, and there is no high end.
    if (key == u"FAuxQty" || key == u"FChildAuxQty")
        return QuantityRange{0, false, std::nullopt};
    if (key == u"FYield")
        return QuantityRange{0, true, 100};
    // The high end is included: 99.99 passes, 100 does not.
    if (key == u"FScrap")
        return QuantityRange{0, true, 99.99};
    return std::nullopt;
}

std::optional<double> numberOf(QStringView text)
{
    text = text.trimmed();
    // std::from_chars takes a minus but no leading plus.
    if (text.startsWith(u'+'))
        text = text.sliced(1);
    if (text.isEmpty() || text.size() > LongestNumber)
        return std::nullopt;
    char digits[LongestNumber];
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // Keeps out words such as "inf" and "nan", which std::from_chars would read, and lets
        // through only characters that fit a char.
        if (!((c >= u'0' && c <= u'9') || c == u'.' || c == u'-' || c == u'+' || c == u'e' || c == u'E'))
            return std::nullopt;
        digits[i] = char(c);
    }
    double value = 0;
    const auto [end, error] = std::from_chars(digits, digits + text.size(), value);
    // The whole text must be used up: "1.2.3" stops after "1.2" and is refused. "1e999" fails as
    // out of range.
    if (error != std::errc() || end != digits + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

ValueReading readValue(const ValueRule &rule, QStringView key, const QString &value)
{
    // A blank value is no problem at this point; whether the field needs one is decided by
    // RowChecker.
    if (value.trimmed().isEmpty())
        return {value, std::nullopt};
    switch (rule.kind) {
    case Kind::Integer:
    case Kind::Decimal:
        return readNumber(rule, key, value);
    case Kind::Boolean:
        return readBoolean(value);
    case Kind::Date:
        if (const std::optional<QString> date = dateOf(value))
            return {*date, std::nullopt};
        return problem(value, Cause::NotDate, texts::NotDate, {value});
    case Kind::Text:
        // Blanks at the ends count, and the length is in UTF-16 units, so a character outside the
        // basic plane counts as two.
        if (rule.maxLength > 0 && value.size() > rule.maxLength)
            return problem(value, Cause::OutOfRange, texts::TextTooLong,
                           {qint32(value.size()), qint32(rule.maxLength)});
        return {value, std::nullopt};
    case Kind::Code:
        // Codes need the base data, so they are returned as read; RowChecker looks them up itself
        // and does not call this for them.
        break;
    }
    return {value, std::nullopt};
}

} // namespace importcheck
