/*
 * Keeps the base data of all kinds in one table, base_data, told apart by the kind column. Writing
 * goes through replace, which empties a kind and refills it with insert in one write transaction;
 * insert also serves callers that hold a transaction of their own. lookup reads the rows back into
 * an open recordset whose columns depend on whether the kind has classes. infoOf supplies the
 * stored name and class field to all of them, and allKinds drives the lookups by name.
 */
#include "basedatastore.h"

#include "sqlstatement.h"
#include "transaction.h"

#include "contract/projectserver.h"

namespace server {

namespace {

using FieldType = automation::Recordset::FieldType;

struct KindInfo
{
    // The value in the kind column and also the name kindNamed accepts. Changing one would leave
    // the rows already stored under the old name out of reach.
    QString storedAs;
    // The recordset field that carries the class id; empty when the kind has no classes.
    QString classField;
};

KindInfo infoOf(BaseDataKind kind)
{
    // The switch has no default, and falling out of it is undefined behaviour, so a new kind needs
    // its case here.
    switch (kind) {
    case BaseDataKind::Submessage:
        return {QStringLiteral("submessage"), projectserver::basedata::FTypeID};
    case BaseDataKind::BomGroup:
        return {QStringLiteral("bom_group"), {}};
    case BaseDataKind::ItemGroup:
        return {QStringLiteral("item_group"), {}};
    case BaseDataKind::Unit:
        return {QStringLiteral("unit"), {}};
    case BaseDataKind::UnitGroup:
        return {QStringLiteral("unit_group"), {}};
    case BaseDataKind::IcItem:
        return {QStringLiteral("ic_item"), {}};
    case BaseDataKind::Item:
        return {QStringLiteral("item"), QStringLiteral("FItemClassID")};
    case BaseDataKind::Resource:
        return {QStringLiteral("resource"), {}};
    case BaseDataKind::WorkCenter:
        return {QStringLiteral("work_center"), {}};
    case BaseDataKind::Account:
        return {QStringLiteral("account"), {}};
    }
    Q_UNREACHABLE();
}

// A kind left out of this list could still be stored and looked up, but kindNamed would not find
// it and kindNames would not offer it.
constexpr BaseDataKind allKinds[] = {
    BaseDataKind::Submessage, BaseDataKind::BomGroup, BaseDataKind::ItemGroup, BaseDataKind::Unit,
    BaseDataKind::UnitGroup,  BaseDataKind::IcItem,   BaseDataKind::Item,      BaseDataKind::Resource,
    BaseDataKind::WorkCenter, BaseDataKind::Account};

} // namespace

std::optional<BaseDataKind> BaseDataStore::kindNamed(const QString &name)
{
    for (const BaseDataKind kind : allKinds) {
        // Names are compared exactly, upper and lower case included; an unknown name gives nullopt
        // and no error.
        if (infoOf(kind).storedAs == name)
            return kind;
    }
    return std::nullopt;
}

QStringList BaseDataStore::kindNames()
{
    QStringList names;
    for (const BaseDataKind kind : allKinds)
        names.append(infoOf(kind).storedAs);
    return names;
}

bool BaseDataStore::hasClasses(BaseDataKind kind)
{
    return !infoOf(kind).classField.isEmpty();
}

void BaseDataStore::replace(BaseDataKind kind, const QList<BaseDataEntry> &entries) const
{
    // Deletion and insertion share this transaction, so other connections see the old entries or
    // the new ones, not an empty kind in between. An empty list just clears the kind.
    Transaction transaction(*m_database, Transaction::Mode::Write);
    // Another replace at once would not see the entries this one inserts, and keep them.
    transaction.lockTable(QStringLiteral("base_data"));
    Statement(transaction.connection(), QStringLiteral("DELETE FROM base_data WHERE kind = ?"))
        .exec({infoOf(kind).storedAs});
    insert(transaction, kind, entries);
    transaction.commit();
}

BaseDataStore::BaseDataStore(std::shared_ptr<Database> database) : m_database(std::move(database)) {}

std::shared_ptr<automation::Recordset> BaseDataStore::lookup(BaseDataKind kind,
                                                             std::optional<qint32> classId) const
{
    const KindInfo info = infoOf(kind);
    auto recordset = automation::Recordset::create();
    // The fields are laid down before open, and each record appended below must list its values in
    // this same order.
    recordset->appendField(QStringLiteral("FItemID"), qint32(FieldType::Integer));
    recordset->appendField(projectserver::basedata::FNumber, qint32(FieldType::VarWChar), 80);
    recordset->appendField(projectserver::basedata::FName, qint32(FieldType::VarWChar), 255);
    if (!info.classField.isEmpty())
        recordset->appendField(info.classField, qint32(FieldType::Integer));
    recordset->open();

    // The rows are read by position further down, so the order of these four columns matters.
    // class_id is selected for every kind but passed on only when the kind has a class field.
    const QString select = QStringLiteral("SELECT id, number, name, class_id FROM base_data WHERE kind = ?");
    const QString order = QStringLiteral(" ORDER BY class_id, number");
    Statement query(m_database->connection(),
                    classId ? select + QStringLiteral(" AND class_id = ?") + order : select + order,
                    Effect::Reads);
    // The number of bound values must match the text chosen above: two question marks with a class
    // id, one without. The filter applies to kinds without classes too, so there a class id other
    // than the stored one finds nothing.
    if (classId)
        query.exec({info.storedAs, *classId});
    else
        query.exec({info.storedAs});
    const QSqlQuery &rows = query.query();
    while (query.next()) {
        QList<automation::Variant> record{qint32(rows.value(0).toInt()), rows.value(1).toString(),
                                          rows.value(2).toString()};
        if (!info.classField.isEmpty())
            record.append(qint32(rows.value(3).toInt()));
        recordset->appendRecord(std::move(record));
    }
    return recordset;
}

// Runs on the connection of the caller's transaction and leaves the commit to the caller. One
// statement is prepared and run once per entry; repeated numbers are not looked for here.
void BaseDataStore::insert(const Transaction &transaction, BaseDataKind kind,
                           const QList<BaseDataEntry> &entries)
{
    const QString storedAs = infoOf(kind).storedAs;
    Statement insertion(
        transaction.connection(),
        QStringLiteral("INSERT INTO base_data (kind, class_id, number, name) VALUES (?, ?, ?, ?)"));
    for (const BaseDataEntry &entry : entries)
        insertion.exec({storedAs, entry.classId, entry.number, entry.name});
}

} // namespace server
