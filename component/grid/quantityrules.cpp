#include "grid/quantityrules.h"

#include <QLocale>

#include <cmath>

namespace R2OZAVurevuv {

bool isNumericValueType(const QString &sValueType)
{
    const QString sUpper = sValueType.trimmed().toUpper();
    return sUpper == u"INT" || sUpper == u"SMALLINT" || sUpper == u"BIT" || sUpper.startsWith(u"DECIMAL");
}

std::optional<double> quantityOf(const QString &sText)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(sText.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

bool isQuantityField(const QString &sKey)
{
    return sKey == u"FAuxQty" || sKey == u"FChildAuxQty" || sKey == u"FYield" || sKey == u"FScrap";
}

std::optional<QString> rangeMessage(const QString &sKey, double value)
{
    if (sKey == u"FAuxQty" || sKey == u"FChildAuxQty") {
        if (value <= 0)
            return QStringLiteral("第 %1 行 数据列:[%2] 的默认值必须大于 0 ！");
    } else if (sKey == u"FYield") {
        if (value < 0)
            return QStringLiteral("第 %1 行 数据列:[%2] 的默认值必须大于等于 0 ！");
        if (value > 100)
            return QStringLiteral("第 %1 行 数据列:[%2] 的默认值必须小于等于 100 ！");
    } else if (sKey == u"FScrap") {
        if (value < 0)
            return QStringLiteral("第 %1 行 数据列:[%2] 的默认值必须大于等于 0 ！");
        if (value > 99.99)
            return QStringLiteral("第 %1 行 数据列:[%2] 的默认值必须小于等于 99.99 ！");
    }
    return std::nullopt;
}

} // namespace R2OZAVurevuv
