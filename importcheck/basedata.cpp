/*
 * Works out which codes a field is checked against and holds the tables of those codes. codeKindOf
 * turns a field's source table and search text into a CodeKind, codeKindsOf gathers the distinct
 * kinds a caller has to supply, and BaseData keeps the supplied tables under them. The ItemUnit
 * table is built here and shared by all BaseData objects.
 */
#include "basedata.h"

#include <QRegularExpression>

namespace importcheck {

using projectserver::BaseDataSource;

namespace {

// The two codes of a unit taken from the item itself.
std::shared_ptr<const CodeTable> itemUnitCodes()
{
    static const std::shared_ptr<const CodeTable> codes = [] {
        auto table = std::make_shared<CodeTable>();
        table->add(u"01", u"取物料的基本计量单位");
        table->add(u"02", u"取物料的生产计量单位");
        table->finish();
        return table;
    }();
    return codes;
}

} // namespace

std::optional<qint32> typeIdOf(const QString &search)
{
    // The pattern limits the length, not the value: " +214 " gives 214, while "9999999999" matches
    // but overflows toInt and gives nothing.
    static const QRegularExpression integer(QStringLiteral("^[+-]?\\d{1,10}$"));
    const QString trimmed = search.trimmed();
    if (!integer.match(trimmed).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint32 typeId = trimmed.toInt(&ok);
    return ok ? std::optional<qint32>(typeId) : std::nullopt;
}

size_t qHash(const CodeKind &kind, size_t seed) noexcept
{
    // Hashes the same two members that operator== compares, so equal kinds get equal hashes.
    return ::qHash(std::pair(int(kind.source), kind.typeId), seed);
}

std::optional<CodeKind> codeKindOf(const CheckField &field)
{
    const BaseDataSource source = projectserver::baseDataSourceOf(field.sourceTable);
    if (source == BaseDataSource::None)
        return std::nullopt;
    // A type id of 0 for other sources makes all fields of one source share one kind, whatever
    // their search text.
    if (source != BaseDataSource::Submessage)
        return CodeKind{source, 0};
    const std::optional<qint32> typeId = typeIdOf(field.search);
    if (!typeId)
        return std::nullopt;
    return CodeKind{source, *typeId};
}

QList<CodeKind> codeKindsOf(const QList<CheckField> &fields)
{
    QList<CodeKind> kinds;
    for (const CheckField &field : fields) {
        const std::optional<CodeKind> kind = codeKindOf(field);
        if (kind && kind->source != BaseDataSource::ItemUnit && !kinds.contains(*kind))
            kinds.append(*kind);
    }
    return kinds;
}

void BaseData::setCodes(const CodeKind &kind, std::shared_ptr<const CodeTable> codes)
{
    m_codes.insert(kind, std::move(codes));
}

void BaseData::setItems(std::shared_ptr<const CodeTable> items)
{
    m_items = std::move(items);
}

const CodeTable *BaseData::codes(const CodeKind &kind) const
{
    if (kind.source == BaseDataSource::ItemUnit)
        return itemUnitCodes().get();
    // A kind that was not set yields a null pointer. Otherwise the pointer stays valid only while
    // this object keeps that table.
    return m_codes.value(kind).get();
}

const CodeTable *BaseData::items() const
{
    return m_items.get();
}

} // namespace importcheck
