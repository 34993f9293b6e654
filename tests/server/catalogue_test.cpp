/*
 * Checks the field catalogue that the server hands out per project type, and the example projects
 * built on it, on each configured backend. The helpers fetch the empty field map of a type and
 * unpack it into rows or keys. The tests then compare those rows with the expected shape, with the
 * base data their sources refer to, and with the field maps of the stored projects. One test
 * changes the catalogue by syncing item custom fields, so there the order of reading and syncing
 * matters.
 */
#include "serverfixture.h"

#include "server/fieldcatalogue.h"

#include <QSet>

using namespace automation;
namespace member = projectserver::project;
namespace row = projectserver::row;

namespace {

// The order counts: a row's keys are compared with this list followed by mappingKeys, so a new key
// has to be added at its proper place.
const QStringList serverKeys = {row::FKey,       row::FCaption,      row::FPage,         row::FNeedSave,
                                row::FValueType, row::FSrcTableName, row::FSrcFieldName, row::FSearch};

// The part of a row that a project fills in; in the empty map these come last, without content.
const QStringList mappingKeys = {row::FMappingFieldName, row::FDefaultValue, row::FIsUpdate};

class CatalogueCalls : public ServerTest
{
protected:
    // Unpacks the Vector into typed pointers. An item that is no Dictionary is kept as a null
    // entry rather than dropped, so the row count stays true.
    QList<std::shared_ptr<Dictionary>> emptyRows(qint32 type) const
    {
        const auto answer =
            asVector(callProject(member::GetEmptyFieldMap, member::getEmptyFieldMapArgs(login(), type)));
        QList<std::shared_ptr<Dictionary>> rows;
        for (const Variant &item : answer->items())
            rows.append(item.objectAs<Dictionary>());
        return rows;
    }
    // Joins the rows of types 0, 1 and 2, in that order. The same FKey may occur under more than
    // one type, so keys are unique only within a type.
    QList<std::shared_ptr<Dictionary>> allCatalogueRows() const
    {
        return emptyRows(0) + emptyRows(1) + emptyRows(2);
    }
    // Keeps catalogue order, which the sync test relies on when it compares whole lists.
    QStringList keysOf(qint32 type) const
    {
        QStringList keys;
        for (const auto &fieldRow : emptyRows(type))
            keys.append(fieldRow->value(row::FKey).string());
        return keys;
    }
};

using CatalogueTest = OnEveryBackend<CatalogueCalls>;
INSTANTIATE_TEST_SUITE_P(Backends, CatalogueTest, everyBackend(), backendName);

// The bounds leave room for a few fields to come or go, while a catalogue that is cut short or
// doubled still fails.
struct CatalogueSize
{
    qint32 type;
    int atLeast;
    int atMost;
};

using CatalogueShapeTest = CasesOnEveryBackend<CatalogueCalls, CatalogueSize>;

TEST_P(CatalogueShapeTest, RowsCarryTheServerKeysThenEmptyMappings)
{
    const auto rows = emptyRows(testCase().type);
    EXPECT_GE(rows.size(), testCase().atLeast);
    EXPECT_LE(rows.size(), testCase().atMost);
    QSet<QString> keys;
    for (const auto &fieldRow : rows) {
        // Stops before the pointer is used if an item was no Dictionary.
        ASSERT_TRUE(fieldRow);
        SCOPED_TRACE(fieldRow->value(row::FKey).debugString().toStdString());
        EXPECT_EQ(fieldRow->keys(), serverKeys + mappingKeys);
        // Kinds are fixed even for empty values: FPage and FNeedSave are Long, and the other
        // server keys are String, so an empty source table is empty text and not null.
        for (const QString &key : serverKeys)
            EXPECT_EQ(fieldRow->value(key).type(), key == row::FPage || key == row::FNeedSave
                                                       ? Variant::Type::Long
                                                       : Variant::Type::String)
                << key.toStdString();
        EXPECT_EQ(fieldRow->value(row::FMappingFieldName), Variant(u""));
        EXPECT_EQ(fieldRow->value(row::FDefaultValue), Variant(u""));
        // The flag starts as the number 0, whereas mapping and default start as empty text.
        EXPECT_EQ(fieldRow->value(row::FIsUpdate), Variant(qint32(0)));
        EXPECT_FALSE(fieldRow->value(row::FCaption).string().isEmpty());
        EXPECT_FALSE(keys.contains(fieldRow->value(row::FKey).string())) << "duplicate key";
        keys.insert(fieldRow->value(row::FKey).string());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Types, CatalogueShapeTest,
    casesOnEveryBackend(::testing::Values(CatalogueSize{0, 22, 32}, CatalogueSize{1, 17, 26},
                                          CatalogueSize{2, 12, 20})),
    nameOnBackend([](const CatalogueSize &size) { return "Type" + std::to_string(size.type); }));

TEST_P(CatalogueTest, UnknownTypesHaveNoRows)
{
    // Numbers outside 0 to 2 give an empty list instead of an error.
    for (const qint32 type : {3, -1, 1000})
        EXPECT_TRUE(emptyRows(type).isEmpty()) << type;
    // The type may also come as text: "2" gives as many rows as the number 2.
    EXPECT_EQ(callProject(member::GetEmptyFieldMap, {login(), u"2"}).objectAs<Vector>()->count(),
              emptyRows(2).size());
}

TEST_P(CatalogueTest, EveryFlagValueTypeAndSourceIsExercised)
{
    // Collected over the rows of the three types together, because no single type has to show each
    // flag, value type or source.
    QSet<qint32> flags;
    QSet<QString> valueTypes;
    QSet<QString> sources;
    bool freeRow = false;
    for (const auto &fieldRow : allCatalogueRows()) {
        flags.insert(fieldRow->value(row::FNeedSave).longValue());
        valueTypes.insert(fieldRow->value(row::FValueType).string());
        const QString table = fieldRow->value(row::FSrcTableName).string();
        const QString field = fieldRow->value(row::FSrcFieldName).string();
        // A row without a source table names no lookup. At least one such row must have no source
        // field either, while a row with a table must also name its field.
        if (table.isEmpty()) {
            freeRow = freeRow || field.isEmpty();
            continue;
        }
        sources.insert(table);
        EXPECT_FALSE(field.isEmpty()) << table.toStdString();
    }
    for (const qint32 flag : {0, 8, 32, 40, 128, 2048})
        EXPECT_TRUE(flags.contains(flag)) << flag;
    for (const char *type : {"DateTime", "INT", "SMALLINT", "BIT", "Decimal(28,10)", "VARCHAR(80)"})
        EXPECT_TRUE(valueTypes.contains(QLatin1String(type))) << type;
    for (const char *table :
         {"t_Submessage", "ICBomGroup", "t_Item", "t_MeasureUnit", "vwUnitGroup", "t_Account", "ItemUnit"})
        EXPECT_TRUE(sources.contains(QLatin1String(table))) << table;
    EXPECT_TRUE(freeRow);
}

TEST_P(CatalogueTest, SubmessageRowsSearchTypesThatHaveEntries)
{
    const auto submessages =
        asRecordset(callSubmessage(projectserver::submessage::GetSubmessageData, {login(), qint32(0)}));
    // Types are gathered once from the full submessage list, and each row's FSearch is then looked
    // up among them.
    const QList<Variant> types = columnOf(*submessages, projectserver::basedata::FTypeID);
    QSet<QString> searched;
    for (const auto &fieldRow : allCatalogueRows()) {
        if (fieldRow->value(row::FSrcTableName) != Variant(u"t_Submessage"))
            continue;
        const QString search = fieldRow->value(row::FSearch).string();
        searched.insert(search);
        // FSearch is text while the types are numbers, so it is converted first. Text that is no
        // number becomes 0 and fails unless a type 0 exists.
        EXPECT_TRUE(types.contains(Variant(search.toInt()))) << search.toStdString();
    }
    // Guards against a loop that passes merely because no row refers to t_Submessage.
    EXPECT_TRUE(searched.contains(QStringLiteral("210")));
}

TEST_P(CatalogueTest, BomCatalogueHasParentAndChildRowsAndTheRangeCheckedKeys)
{
    // Type 1 spreads its rows over two pages, and both must be present for the sort check to mean
    // anything.
    const auto rows = emptyRows(1);
    QList<qint32> pages;
    for (const auto &fieldRow : rows)
        pages.append(fieldRow->value(row::FPage).longValue());
    EXPECT_TRUE(pages.contains(1));
    EXPECT_TRUE(pages.contains(2));
    // Parent rows come first.
    EXPECT_TRUE(std::is_sorted(pages.begin(), pages.end()));
    const QStringList keys = keysOf(1);
    for (const char *key : {"FAuxQty", "FChildAuxQty", "FYield", "FScrap"})
        EXPECT_TRUE(keys.contains(QLatin1String(key))) << key;
}

TEST_P(CatalogueTest, SyncAddsTheMissingItemCustomFieldsOnce)
{
    // Both lists are read before the first sync: one shows what was added to type 0, the other
    // that type 1 is left alone.
    const QStringList before = keysOf(0);
    const QStringList bomBefore = keysOf(1);
    callProject(member::SyncItemCustomField, member::syncItemCustomFieldArgs(login()));
    const QStringList after = keysOf(0);
    ASSERT_GT(after.size(), before.size());
    // New fields go to the end. The old keys keep their places, and that is why the slice taken
    // below holds just the added rows.
    EXPECT_EQ(after.mid(0, before.size()), before);
    EXPECT_TRUE(after.contains(QStringLiteral("F_101")));

    const auto added = emptyRows(0).mid(before.size());
    for (const auto &fieldRow : added) {
        SCOPED_TRACE(fieldRow->value(row::FKey).string().toStdString());
        // Added fields land on page 1 with no flag set, and they need a caption and a value type
        // like the built-in ones.
        EXPECT_EQ(fieldRow->value(row::FPage), Variant(qint32(1)));
        EXPECT_EQ(fieldRow->value(row::FNeedSave), Variant(qint32(0)));
        EXPECT_FALSE(fieldRow->value(row::FCaption).string().isEmpty());
        EXPECT_FALSE(fieldRow->value(row::FValueType).string().isEmpty());
    }

    // A repeated sync finds nothing missing, so the keys must be the same as after the first.
    callProject(member::SyncItemCustomField, member::syncItemCustomFieldArgs(login()));
    EXPECT_EQ(keysOf(0), after);
    EXPECT_EQ(keysOf(1), bomBefore);

    // Works on the same database as the server, so a field defined here is seen by the calls that
    // follow.
    const server::FieldCatalogue catalogue(database);
    catalogue.defineItemCustomField(QStringLiteral("F_120"), QStringLiteral("颜色"),
                                    QStringLiteral("VARCHAR(80)"));
    // FName is already in the catalogue, so defining a custom field of that name must not give a
    // second row. Of the two definitions just F_120 is new, hence the sync answers 1.
    catalogue.defineItemCustomField(QStringLiteral("FName"), QStringLiteral("名称"),
                                    QStringLiteral("VARCHAR(80)"));
    EXPECT_EQ(catalogue.syncItemCustomFields(), 1);
    EXPECT_EQ(keysOf(0), after + QStringList{QStringLiteral("F_120")});
    EXPECT_EQ(keysOf(0).count(QStringLiteral("FName")), 1);
}

TEST_P(CatalogueTest, ExampleProjectsLoadWithFilledRows)
{
    const auto projects =
        asRecordset(callProject(member::GetProjectList, member::getProjectListArgs(login(), 0)));
    // Without projects the loop would check nothing, so an empty list ends the test here.
    ASSERT_GE(projects->records().size(), 2u);
    QSet<qint32> types;
    for (const auto &record : projects->records()) {
        // Records are read by position: 0 is the id, 1 the name used in the trace, and 2 the
        // project type.
        const qint32 id = record.at(0).longValue();
        const qint32 type = record.at(2).longValue();
        SCOPED_TRACE(record.at(1).string().toStdString());
        types.insert(type);
        const auto package =
            callProject(member::LoadProject, member::loadProjectArgs(login(), id)).objectAs<Dictionary>();
        ASSERT_TRUE(package);
        const auto rows = asVector(package->value(projectserver::package::FieldMap));
        // A stored project has one row for each catalogue row of its type, whether or not the row
        // is mapped.
        EXPECT_EQ(rows->count(), emptyRows(type).size());
        int mapped = 0;
        int defaulted = 0;
        for (const Variant &item : rows->items()) {
            // The comparison yields true or false and adds 1 or 0, so this counts the rows that
            // are filled.
            mapped += !rowValue(item, row::FMappingFieldName).string().isEmpty();
            defaulted += !rowValue(item, row::FDefaultValue).string().isEmpty();
        }
        EXPECT_GT(mapped, 0);
        EXPECT_GT(defaulted, 0);
        EXPECT_FALSE(package->value(projectserver::package::TemplatePath).string().isEmpty());
    }
    // A set, so the order of the projects doesn't matter, but each of the three types needs an
    // example.
    EXPECT_EQ(types, (QSet<qint32>{0, 1, 2}));
}

TEST_P(CatalogueTest, ExampleDefaultsAreCodesOfTheirBaseData)
{
    // Leads from a row's source table to the call that lists its codes. t_Item goes to the item
    // groups here, not to the items. ItemUnit and t_Submessage are missing because the loop
    // handles them separately.
    const QHash<QString, QString> lookups = {
        {QStringLiteral("ICBomGroup"), projectserver::submessage::GetBomGroupData},
        {QStringLiteral("t_Item"), projectserver::submessage::GetItemGroupData},
        {QStringLiteral("t_MeasureUnit"), projectserver::submessage::GetUOMData},
        {QStringLiteral("vwUnitGroup"), projectserver::submessage::GetUnitGroupData},
        {QStringLiteral("t_Account"), projectserver::submessage::GetAccountData},
    };
    // Fetched once for all rows; each row that needs it sets a new filter, which takes the place
    // of the last one.
    const auto submessages =
        asRecordset(callSubmessage(projectserver::submessage::GetSubmessageData, {login()}));
    const auto projects = asRecordset(callProject(member::GetProjectList, {login()}));
    for (const auto &record : projects->records()) {
        const auto rows = asVector(
            callProject(member::GetFieldMap, member::getFieldMapArgs(login(), record.at(0).longValue())));
        for (const Variant &item : rows->items()) {
            const QString table = rowValue(item, row::FSrcTableName).string();
            const QString value = rowValue(item, row::FDefaultValue).string();
            // A default without a source table is free text, and an empty one refers to nothing,
            // so neither has a code to check.
            if (value.isEmpty() || table.isEmpty())
                continue;
            SCOPED_TRACE((table + " " + value).toStdString());
            if (table == QLatin1String("ItemUnit")) {
                // ItemUnit has no list to ask, so its two codes are spelled out.
                EXPECT_TRUE(value == QLatin1String("01") || value == QLatin1String("02"));
            } else if (table == QLatin1String("t_Submessage")) {
                // A submessage number is unique only within its type, so both are matched, as in
                // FNumber = 'ZH' AND FTypeID = 210. Passing both values to one arg call fills the
                // places in a single pass, so a percent sign in the first value is not taken for a
                // placeholder.
                submessages->setFilter(QStringLiteral("FNumber = '%1' AND FTypeID = %2")
                                           .arg(value, rowValue(item, row::FSearch).string()));
                // With no matching record the filtered list is at its end straight away.
                EXPECT_FALSE(submessages->eof());
            } else {
                // A source table missing from the map ends the test here, so a new one has to be
                // added above along with its lookup.
                ASSERT_TRUE(lookups.contains(table));
                const auto data = asRecordset(callSubmessage(lookups.value(table), {login()}));
                EXPECT_TRUE(columnOf(*data, projectserver::basedata::FNumber).contains(Variant(value)));
            }
        }
    }
}

} // namespace
