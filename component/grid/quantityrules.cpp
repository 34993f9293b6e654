/*
 * Number reading and ranges come from importcheck, so the preview and the save check follow a
 * change made there; the numeric type names and the message texts are decided here.
 */
#include "grid/quantityrules.h"

#include "importcheck/valuerules.h"
#include "templates/celltext.h"

namespace R2OZAVurevuv {

bool isNumericValueType(const QString &sValueType)
{
    const QString sUpper = sValueType.trimmed().toUpper();
    // DECIMAL is matched by its start, so that "decimal(18,4)" passes; the other names must match
    // whole.
    return sUpper == u"INT" || sUpper == u"SMALLINT" || sUpper == u"BIT" || sUpper.startsWith(u"DECIMAL");
}

std::optional<double> quantityOf(const QString &sText)
{
    return importcheck::numberOf(sText);
}

bool isQuantityField(const QString &sKey)
{
    return importcheck::quantityRangeOf(sKey).has_value();
}

std::optional<QString> rangeMessage(const QString &sKey, double value)
{
    const std::optional<importcheck::QuantityRange> range = importcheck::quantityRangeOf(sKey);
    if (!range)
        return std::nullopt;
    const QString sHead = QStringLiteral("第 %1 行 数据列:[%2] 的默认值必须");
    // With an excluded low of 0, the value 0 breaks the rule; with an included one it passes. A
    // high bound, where there is one, is itself allowed.
    if (range->lowIncluded ? value < range->low : value <= range->low)
        return sHead + (range->lowIncluded ? QStringLiteral("大于等于 ") : QStringLiteral("大于 ")) +
               templates::numberText(range->low) + QStringLiteral(" ！");
    if (range->high && value > *range->high)
        return sHead + QStringLiteral("小于等于 ") + templates::numberText(*range->high) + QStringLiteral(" ！");
    return std::nullopt;
}

} // namespace R2OZAVurevuv
