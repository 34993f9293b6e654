#pragma once

#include "database.h"

#include "automation/dictionary.h"

#include <QList>

namespace server {

class Transaction;

// One import field of a project type, as the catalogue holds it: the eight keys the server
// writes into a field row.
struct CatalogueField
{
    QString key;
    QString caption;
    qint32 page = 1;
    qint32 needSave = 0;
    QString valueType;
    QString sourceTable;
    QString sourceField;
    QString search;
};

// A new project's row for the field: the eight server keys, then FMappingFieldName "",
// FDefaultValue "" and FIsUpdate 0 (Long).
std::shared_ptr<automation::Dictionary> emptyFieldRow(const CatalogueField &field);

// The import fields of each project type (0 item, 1 BOM, 2 routing), in display order, and the
// item custom fields that may join the item catalogue.
class FieldCatalogue
{
public:
    static constexpr qint32 itemProjectType = 0;

    explicit FieldCatalogue(std::shared_ptr<Database> database);

    // The fields of a project type in order; none for a type without a catalogue.
    QList<CatalogueField> fields(qint32 projectType) const;
    // Appends to the item catalogue each item custom field it does not hold yet (by key) and
    // answers how many were added.
    int syncItemCustomFields() const;
    // Defines an item custom field (or changes the caption and type of one with that key).
    void defineItemCustomField(const QString &key, const QString &caption, const QString &valueType) const;

    // Appends a field to the end of a catalogue inside the transaction.
    static void append(const Transaction &transaction, qint32 projectType, const CatalogueField &field);

private:
    std::shared_ptr<Database> m_database;
};

} // namespace server
