#pragma once

#include "database.h"

#include "automation/recordset.h"

#include <optional>

namespace server {

class Transaction;

// The kinds of base data that default values are chosen from.
enum class BaseDataKind
{
    Submessage,
    BomGroup,
    ItemGroup,
    Unit,
    UnitGroup,
    IcItem,
    Item,
    Resource,
    WorkCenter,
    Account
};

// One base-data entry. classId is the submessage type id for submessages, the item class id for
// items and 0 for the other kinds.
struct BaseDataEntry
{
    qint32 classId = 0;
    QString number;
    QString name;
};

// Base data per kind, answered as recordsets with the fields FItemID (Long), FNumber, FName,
// and FTypeID for submessages or FItemClassID for items, ordered by class and number.
class BaseDataStore
{
public:
    explicit BaseDataStore(std::shared_ptr<Database> database);

    // The entries of a kind; with a class id, only those of that class.
    std::shared_ptr<automation::Recordset> lookup(BaseDataKind kind,
                                                  std::optional<qint32> classId = {}) const;

    // Replaces every entry of the kind by the entries, in one transaction.
    void replace(BaseDataKind kind, const QList<BaseDataEntry> &entries) const;

    // The kind stored under a name ("submessage", "bom_group", "item_group", "unit",
    // "unit_group", "ic_item", "item", "resource", "work_center", "account").
    static std::optional<BaseDataKind> kindNamed(const QString &name);
    static QStringList kindNames();
    // True for the kinds whose entries carry a class id (submessages and items).
    static bool hasClasses(BaseDataKind kind);

    // Adds entries of a kind inside the transaction.
    static void insert(const Transaction &transaction, BaseDataKind kind,
                       const QList<BaseDataEntry> &entries);

private:
    std::shared_ptr<Database> m_database;
};

} // namespace server
