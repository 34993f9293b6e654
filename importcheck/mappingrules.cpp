/*
 * Judges a field's mapping from its flags, mapped column and default value, and from the range
 * that belongs to its key.
 */
#include "mappingrules.h"

#include "contract/projectserver.h"
#include "templates/celltext.h"
#include "valuerules.h"

namespace importcheck {

namespace row = projectserver::row;

Requirement requirementOf(qint32 flags)
{
    // The other bits are masked away first: flags 9 count as 8 and give ColumnOrDefault, 40 gives
    // Column, and 32 alone gives None.
    switch (flags & (row::Required | row::NoDefaultValue)) {
    case row::Required:
        return Requirement::ColumnOrDefault;
    case row::Required | row::NoDefaultValue:
        return Requirement::Column;
    default:
        return Requirement::None;
    }
}

QStringList mappingMessages(const CheckField &field)
{
    QStringList messages;
    const Requirement requirement = requirementOf(field.flags);
    if (requirement == Requirement::Column && field.mapping.isEmpty())
        messages.append(
            QStringLiteral("第 %1 行 数据列:[%2] 是必录项，映射的 'PDM数据列' 不能为空，请选择相应映射的 "
                           "'PDM数据列'！"));
    else if (requirement == Requirement::ColumnOrDefault && field.mapping.isEmpty() &&
             field.defaultValue.isEmpty())
        messages.append(
            QStringLiteral("第 %1 行 数据列:[%2] 是必录项，不选择映射的 'PDM数据' 列时，'默认值'不能为空，"
                           "请选择相应映射的 'PDM数据列' 或者填写 '默认值'！"));
    const std::optional<QuantityRange> range = quantityRangeOf(field.key);
    // An empty default is a matter for the requirement alone. So a field can break both rules only
    // under Requirement::Column, with no mapping and a default that is wrong.
    if (field.defaultValue.isEmpty() || !range)
        return messages;
    const std::optional<double> quantity = numberOf(field.defaultValue);
    const QString head = QStringLiteral("第 %1 行 数据列:[%2] 的默认值必须");
    // The cases exclude each other, so one default gives at most one message. The last reads
    // range->high, so above() may be true only where an upper bound is set.
    if (!quantity)
        messages.append(QStringLiteral("第 %1 行 数据列:[%2] 的默认值必须是数字！"));
    else if (range->below(*quantity))
        messages.append(head + (range->lowIncluded ? QStringLiteral("大于等于 ") : QStringLiteral("大于 ")) +
                        templates::numberText(range->low) + QStringLiteral(" ！"));
    else if (range->above(*quantity))
        messages.append(head + QStringLiteral("小于等于 ") + templates::numberText(*range->high) +
                        QStringLiteral(" ！"));
    return messages;
}

} // namespace importcheck
