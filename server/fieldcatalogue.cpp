/*
 * Reads and extends the stored catalogue of import fields. An item custom field is first defined
 * in a table of its own and reaches the item catalogue only through a later sync, which appends
 * the keys the catalogue lacks. The sync takes a transaction and a table lock, and append writes
 * within the transaction its caller holds.
 */
#include "fieldcatalogue.h"

#include "sqlstatement.h"
#include "transaction.h"
#include "writerqueue.h"

#include "automation/automationerror.h"
#include "contract/projectserver.h"

namespace server {

namespace row = projectserver::row;

std::shared_ptr<automation::Dictionary> emptyFieldRow(const CatalogueField &field)
{
    // A new dictionary for each call, so filling in one project's row leaves the others alone.
    auto fieldRow = automation::Dictionary::create();
    fieldRow->setValue(row::FKey, field.key);
    fieldRow->setValue(row::FCaption, field.caption);
    fieldRow->setValue(row::FPage, field.page);
    fieldRow->setValue(row::FNeedSave, field.needSave);
    fieldRow->setValue(row::FValueType, field.valueType);
    fieldRow->setValue(row::FSrcTableName, field.sourceTable);
    fieldRow->setValue(row::FSrcFieldName, field.sourceField);
    fieldRow->setValue(row::FSearch, field.search);
    fieldRow->setValue(row::FMappingFieldName, QString());
    fieldRow->setValue(row::FDefaultValue, QString());
    fieldRow->setValue(row::FIsUpdate, qint32(0));
    return fieldRow;
}

FieldCatalogue::FieldCatalogue(std::shared_ptr<Database> database) : m_database(std::move(database)) {}

QList<CatalogueField> FieldCatalogue::fields(qint32 projectType) const
{
    Statement query(
        m_database->connection(),
        QStringLiteral("SELECT field_key, caption, page, need_save, value_type, source_table, "
                       "source_field, search FROM import_fields WHERE project_type = ? ORDER BY ordinal"),
        Effect::Reads);
    query.exec({projectType});
    QList<CatalogueField> found;
    // The columns are read by position into CatalogueField's members in their order, so the SELECT
    // list, these indices and the struct must change together.
    while (query.next())
        found.append(CatalogueField{query.value(0).toString(), query.value(1).toString(),
                                    query.value(2).toInt(), query.value(3).toInt(), query.value(4).toString(),
                                    query.value(5).toString(), query.value(6).toString(),
                                    query.value(7).toString()});
    return found;
}

void FieldCatalogue::append(const Transaction &transaction, qint32 projectType, const CatalogueField &field)
{
    // The aggregate yields one row even for an empty catalogue, where COALESCE makes the first
    // ordinal 1; after ordinals up to 12 the new field gets 13. The project type is bound twice,
    // first as the value and last for the WHERE. Two transactions reading the same maximum would
    // choose the same ordinal, so callers that may run side by side need the table lock.
    Statement(transaction.connection(),
              QStringLiteral(
                  "INSERT INTO import_fields (project_type, ordinal, field_key, caption, page, need_save, "
                  "value_type, source_table, source_field, search) "
                  "SELECT ?, COALESCE(MAX(ordinal), 0) + 1, ?, ?, ?, ?, ?, ?, ?, ? "
                  "FROM import_fields WHERE project_type = ?"))
        .exec({projectType, field.key, field.caption, field.page, field.needSave, field.valueType,
               field.sourceTable, field.sourceField, field.search, projectType});
}

int FieldCatalogue::syncItemCustomFields() const
{
    Transaction transaction(*m_database, Transaction::Mode::Write);
    // Two syncs at once would both find the same fields missing.
    transaction.lockTable(QStringLiteral("import_fields"));
    QList<CatalogueField> missing;
    {
        // Only keys are compared, so a field already in the catalogue keeps its caption and type
        // there. The block finishes the query before the inserts change the table it reads.
        Statement query(transaction.connection(),
                        QStringLiteral("SELECT field_key, caption, value_type FROM item_custom_fields c "
                                       "WHERE NOT EXISTS (SELECT 1 FROM import_fields f "
                                       "WHERE f.project_type = ? AND f.field_key = c.field_key) ORDER BY id"),
                        Effect::Reads);
        query.exec({itemProjectType});
        while (query.next())
            missing.append(CatalogueField{query.value(0).toString(),
                                          query.value(1).toString(),
                                          1,
                                          0,
                                          query.value(2).toString(),
                                          {},
                                          {},
                                          {}});
    }
    // Each append sees the one before it: two missing fields after ordinal 40 become 41 and 42, in
    // the order of their ids.
    for (const CatalogueField &field : std::as_const(missing))
        append(transaction, itemProjectType, field);
    transaction.commit();
    return int(missing.size());
}

void FieldCatalogue::defineItemCustomField(const QString &key, const QString &caption,
                                           const QString &valueType) const
{
    // Trimmed for this test only; the key is stored as given.
    if (key.trimmed().isEmpty())
        throw automation::AutomationError(automation::error::InvalidProcedureCall,
                                          QStringLiteral("An item custom field needs a key"),
                                          QStringLiteral("W2MPDMProject.Catalogue"));
    // Held to the end of the function, so it covers the statement below.
    const WriteTurn turn(*m_database);
    // `excluded` is the row that could not be inserted. A known key keeps its row and id, and with
    // it its place in the sync's order.
    Statement(
        m_database->connection(),
        QStringLiteral("INSERT INTO item_custom_fields (field_key, caption, value_type) VALUES (?, ?, ?) "
                       "ON CONFLICT (field_key) DO UPDATE SET caption = excluded.caption, "
                       "value_type = excluded.value_type"))
        .exec({key, caption, valueType});
}

} // namespace server
