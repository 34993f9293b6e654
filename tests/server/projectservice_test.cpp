/*
 * Drives the project component through callProject on the backends the fixture supplies and checks
 * what it stores, answers and rejects. Most tests save a package, keep the id that save returns,
 * and read the project back by several routes: the whole project, its rows alone, the project list
 * and the name check. A few also count table rows with SQL, so leftovers that the component would
 * not report still show. Row lists are compared as typed JSON, which makes order and value kinds
 * count along with the values. Cases that vary in one input are parameterized and run once per
 * backend and case.
 */
#include "serverfixture.h"

#include <QDateTime>

#include <limits>

using namespace automation;
namespace member = projectserver::project;
namespace package = projectserver::package;
namespace row = projectserver::row;

namespace {

// Wraps the component's calls so that tests deal in ids, vectors and recordsets instead of raw
// Variants. The arguments start with login() from the base fixture, and the helpers hold no state
// of their own, so whatever a test sees comes from the backend.
class ProjectCalls : public ServerTest
{
protected:
    // Returns the project's id on success. A package with id 0 is an insert and a known id an
    // update; an unknown id, or a new project with a name already taken, answers 0 instead of
    // raising an error. Tests therefore check for an id above 0 before relying on it.
    qint32 save(const Variant &projectPackage) const
    {
        return callProject(member::SaveProject,
                           projectserver::project::saveProjectArgs(login(), projectPackage))
            .longValue();
    }
    // Left as a Variant because an unknown id answers Nothing, which a caller has to be able to
    // test before taking the Dictionary out of it.
    Variant load(qint32 id) const
    {
        return callProject(member::LoadProject, member::loadProjectArgs(login(), id));
    }
    // Asks for the rows of all pages. An unknown id gives an empty vector, not Nothing, so count()
    // can be called on the answer directly.
    std::shared_ptr<Vector> fieldMap(qint32 id) const
    {
        return asVector(callProject(member::GetFieldMap, member::getFieldMapArgs(login(), id)));
    }
    // An id of 0 or below lists all projects; a positive id lists that one project, or no records
    // when it does not exist.
    std::shared_ptr<Recordset> list(qint32 id) const
    {
        return asRecordset(callProject(member::GetProjectList, member::getProjectListArgs(login(), id)));
    }
    bool nameIsFree(const QString &name) const
    {
        return callProject(member::ValidateProjectName, member::validateProjectNameArgs(login(), name))
            .boolean();
    }
    // Reads the id column of the full list, in the list's own order. Tests take it before and
    // after a call to show that no project was added or removed.
    QList<Variant> listedIds() const { return columnOf(*list(0), projectserver::projectlist::FInterID); }
};

using ProjectServiceTest = OnEveryBackend<ProjectCalls>;
INSTANTIATE_TEST_SUITE_P(Backends, ProjectServiceTest, everyBackend(), backendName);

// Rows as the grid leaves them, with keys the component does not know and every kind of value.
std::shared_ptr<Vector> richRows(int count)
{
    // A count of 0 skips the loop, so the remainder below is never taken by zero and the result is
    // an empty vector.
    QList<Variant> rows;
    for (int i = 0; i < count; ++i) {
        // Positions in an order unlike any sort of keys or values.
        const int tag = (i * 37) % count;
        // With 40 rows the tags run 0, 37, 34, 31 and so on, so a backend that returned rows
        // sorted by key would fail the order check. Tags stay distinct as long as count is not a
        // multiple of 37. For 3, 4 or 6 rows the remainder of 37 is 1, so tag equals i and the
        // shuffle disappears; order checks need a count such as 40 or 10. FPage and FNeedSave
        // follow i, not tag.
        rows.append(dictionaryOf({
            {row::FKey, QStringLiteral("Key%1").arg(tag)},
            {row::FCaption, QStringLiteral("字段 %1").arg(tag)},
            {row::FPage, qint32(1 + i % 2)},
            {row::FNeedSave, qint32(i % 3 == 0 ? 40 : 0)},
            {row::FMappingFieldName, QStringLiteral("列'%1\"").arg(tag)},
            {row::FIsUpdate, QStringLiteral("1")},
            {QStringLiteral("XTag"), qint16(tag)},
            {QStringLiteral("XRatio"), 0.1 * tag},
            {QStringLiteral("XSingle"), float(0.5)},
            {QStringLiteral("XFlag"), i % 2 == 0},
            {QStringLiteral("XWhen"), QDateTime(QDate(2024, 2, 29), QTime(13, 5, 7, 250), Qt::UTC)},
            {QStringLiteral("XNull"), Variant::null()},
            {QStringLiteral("XEmpty"), Variant()},
            {QStringLiteral("XNothing"), Variant::nothing()},
            {QStringLiteral("XNested"),
             dictionaryOf({{QStringLiteral("list"), vectorOf({qint32(tag), u"二"})}})},
        }));
    }
    return vectorOf(rows);
}

// Uses 40 rows because that count really shuffles the tags, and reads them back both inside the
// loaded package and through the separate field map call, which must agree.
TEST_P(ProjectServiceTest, SaveThenLoadKeepsEveryValueRowOrderAndKind)
{
    const auto rows = richRows(40);
    const auto sent = packageOf(QStringLiteral("往返"), 1, rows);
    const qint32 id = save(sent);
    ASSERT_GT(id, 0);

    const Variant loaded = load(id);
    const auto received = loaded.objectAs<Dictionary>();
    ASSERT_TRUE(received);
    // QStringList comparison is sensitive to order, so this fixes the sequence of the package keys
    // as well as their presence.
    EXPECT_EQ(received->keys(),
              (QStringList{package::ProjectName, package::Description, package::FInterID,
                           package::ProjectType, package::TemplatePath, package::Source, package::FieldMap}));
    // The id is checked apart from the other keys because the package was sent as a new project
    // and the component assigned the number.
    EXPECT_EQ(received->value(package::FInterID), Variant(id));
    for (const QString &key : {package::ProjectName, package::Description, package::ProjectType,
                               package::TemplatePath, package::Source}) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_EQ(received->value(key), sent->value(key));
    }
    EXPECT_EQ(typedJson(received->value(package::FieldMap)), typedJson(rows));
    EXPECT_EQ(typedJson(fieldMap(id)), typedJson(rows));
}

TEST_P(ProjectServiceTest, AnswersAreFreshAndArgumentsAreNotKept)
{
    const auto rows = richRows(3);
    const auto sent = packageOf(QStringLiteral("fresh"), 0, rows);
    const qint32 id = save(sent);
    // The expected text has to be taken before the next two lines alter the sent objects; taken
    // later, it would contain the changed key and no longer describe what was saved.
    const QString stored = typedJson(rows);
    // Changes the first row, as item() counts from 1, and then the package itself. If the
    // component had kept references to its arguments, the loads below would show these edits.
    rows->item(1).objectAs<Dictionary>()->setValue(row::FKey, QStringLiteral("changed after the save"));
    sent->setValue(package::ProjectName, QStringLiteral("renamed after the save"));

    const Variant first = load(id);
    const Variant second = load(id);
    // Two loads must give separate objects, so that a caller who edits one answer cannot affect
    // another. The same is required further down for the field map, both against the rows sent and
    // between two calls.
    EXPECT_FALSE(first.sameObject(second));
    EXPECT_EQ(typedJson(first.objectAs<Dictionary>()->value(package::FieldMap)), stored);
    EXPECT_EQ(first.objectAs<Dictionary>()->value(package::ProjectName), Variant(u"fresh"));
    EXPECT_FALSE(first.objectAs<Dictionary>()->value(package::FieldMap).sameObject(Variant(rows)));
    EXPECT_FALSE(Variant(fieldMap(id)).sameObject(Variant(fieldMap(id))));
}

// Goes from 10 rows to 4, so an update that only overwrote matching positions would leave 6 old
// rows behind.
TEST_P(ProjectServiceTest, SaveOfAnExistingIdReplacesTheProjectAndAllItsRows)
{
    const qint32 id = save(packageOf(QStringLiteral("旧名"), 0, richRows(10)));
    const auto replacement = richRows(4);
    EXPECT_EQ(save(packageOf(QStringLiteral("新名"), 2, replacement, id)), id);

    const auto received = load(id).objectAs<Dictionary>();
    EXPECT_EQ(received->value(package::ProjectName), Variant(u"新名"));
    EXPECT_EQ(received->value(package::ProjectType), Variant(qint32(2)));
    EXPECT_EQ(typedJson(received->value(package::FieldMap)), typedJson(replacement));
    // The old name must become available again once the project has been renamed.
    EXPECT_TRUE(nameIsFree(QStringLiteral("旧名")));
    // Counts in the table itself, since stale rows could remain there even if the component left
    // them out of its answer.
    EXPECT_EQ(
        sqlValue(QStringLiteral("SELECT COUNT(*) FROM field_rows WHERE project_id = %1").arg(id)).toInt(), 4);
}

// An empty vector is an explicit request for no rows and clears them, unlike a FieldMap that is
// Nothing or absent, which leaves the stored rows alone. The update also keeps its own name, which
// must not count as a duplicate.
TEST_P(ProjectServiceTest, SaveWithAnEmptyFieldMapClearsTheRows)
{
    const qint32 id = save(packageOf(QStringLiteral("emptied"), 0, richRows(5)));
    EXPECT_EQ(save(packageOf(QStringLiteral("emptied"), 0, Vector::create(), id)), id);
    EXPECT_EQ(fieldMap(id)->count(), 0);
}

// A package without rows: FieldMap Nothing or no FieldMap key at all.
class PackageWithoutRowsTest : public CasesOnEveryBackend<ProjectCalls, bool>
{
protected:
    // The bool parameter picks the form: false sends FieldMap as Nothing, true removes the key
    // after the package has been built. Both must have the same effect. An id of 0 makes the
    // package an insert, any other id an update.
    std::shared_ptr<Dictionary> withoutRows(const QString &name, qint32 id) const
    {
        auto sent = packageOf(name, 1, Variant::nothing(), id);
        if (testCase())
            sent->remove(package::FieldMap);
        return sent;
    }
};

// The name changes in the same call, which proves that the update was carried out and that the
// rows did not survive merely because nothing was written.
TEST_P(PackageWithoutRowsTest, UpdateKeepsTheStoredRows)
{
    const auto rows = richRows(6);
    const qint32 id = save(packageOf(QStringLiteral("kept"), 1, rows));
    EXPECT_EQ(save(withoutRows(QStringLiteral("kept, renamed"), id)), id);
    EXPECT_EQ(typedJson(fieldMap(id)), typedJson(rows));
    EXPECT_EQ(load(id).objectAs<Dictionary>()->value(package::ProjectName), Variant(u"kept, renamed"));
}

TEST_P(PackageWithoutRowsTest, InsertStoresNoRows)
{
    const qint32 id = save(withoutRows(QStringLiteral("bare"), 0));
    ASSERT_GT(id, 0);
    EXPECT_EQ(fieldMap(id)->count(), 0);
}

INSTANTIATE_TEST_SUITE_P(NothingOrAbsent, PackageWithoutRowsTest,
                         casesOnEveryBackend(::testing::Values(false, true)),
                         nameOnBackend([](bool keyAbsent) { return keyAbsent ? "KeyAbsent" : "Nothing"; }));

// Sends nothing but a name. Texts that are absent come back as empty strings, the type as a 32-bit
// 0 and FieldMap as an empty vector, so readers of a loaded package need not handle missing keys.
TEST_P(ProjectServiceTest, PackageDefaultsApplyToAbsentKeys)
{
    const qint32 id = save(dictionaryOf({{package::ProjectName, u"只有名称"}}));
    ASSERT_GT(id, 0);
    const auto received = load(id).objectAs<Dictionary>();
    EXPECT_EQ(received->value(package::Description), Variant(u""));
    EXPECT_EQ(received->value(package::ProjectType), Variant(qint32(0)));
    EXPECT_EQ(received->value(package::Source), Variant(u""));
    EXPECT_EQ(asVector(received->value(package::FieldMap))->count(), 0);
}

// A nonzero id that does not exist must not turn into an insert: the answer is 0, the list stays
// as it was and the name remains free.
TEST_P(ProjectServiceTest, SaveOfAnUnknownIdAnswersZeroAndStoresNothing)
{
    const QList<Variant> before = listedIds();
    EXPECT_EQ(save(packageOf(QStringLiteral("ghost"), 0, richRows(2), 9999)), 0);
    EXPECT_EQ(listedIds(), before);
    EXPECT_TRUE(nameIsFree(QStringLiteral("ghost")));
}

// Covers zero, a negative id and a positive one that is not in use. Reading or deleting them is
// not an error: load gives Nothing, the field map is empty and delete answers False.
TEST_P(ProjectServiceTest, UnknownIdsGiveNeutralAnswers)
{
    for (const qint32 id : {0, -3, 9999}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(load(id).isNothing());
        EXPECT_EQ(fieldMap(id)->count(), 0);
        EXPECT_EQ(callProject(member::DeleteProject, member::deleteProjectArgs(login(), id)), Variant(false));
    }
}

// Keeps a second project with rows beside the deleted one, so a delete that reached too many rows
// would be noticed.
TEST_P(ProjectServiceTest, DeleteRemovesTheProjectWithItsRowsOnly)
{
    const qint32 kept = save(packageOf(QStringLiteral("stays"), 0, richRows(3)));
    const qint32 gone = save(packageOf(QStringLiteral("goes"), 0, richRows(5)));
    EXPECT_EQ(callProject(member::DeleteProject, member::deleteProjectArgs(login(), gone)), Variant(true));

    EXPECT_TRUE(load(gone).isNothing());
    EXPECT_EQ(fieldMap(gone)->count(), 0);
    EXPECT_EQ(
        sqlValue(QStringLiteral("SELECT COUNT(*) FROM field_rows WHERE project_id = %1").arg(gone)).toInt(),
        0);
    EXPECT_EQ(fieldMap(kept)->count(), 3);
    EXPECT_TRUE(nameIsFree(QStringLiteral("goes")));
    EXPECT_EQ(callProject(member::DeleteProject, member::deleteProjectArgs(login(), gone)), Variant(false));
    // Ids are not handed out again.
    EXPECT_GT(save(packageOf(QStringLiteral("later"), 0, richRows(1))), gone);
}

TEST_P(ProjectServiceTest, ProjectListHoldsAllProjectsInIdOrderOrJustTheOneAsked)
{
    // The store may already hold projects, so the expected list starts from the ids present now
    // and adds the two new ones at the end, where id order puts them.
    const QList<Variant> seeded = listedIds();
    const qint32 first = save(packageOf(QStringLiteral("第一"), 2, Variant::nothing()));
    const qint32 second = save(packageOf(QStringLiteral("第二"), 1, Variant::nothing()));

    const auto all = list(0);
    QList<Variant> expected = seeded;
    expected << first << second;
    EXPECT_EQ(columnOf(*all, projectserver::projectlist::FInterID), expected);
    EXPECT_EQ(columnOf(*list(-1), projectserver::projectlist::FInterID), expected);

    const auto one = list(first);
    ASSERT_EQ(one->records().size(), 1u);
    // The record holds id, name and type in that order; other tests rely on it when they read the
    // name at index 1.
    EXPECT_EQ(one->records().front(), (QList<Variant>{first, u"第一", qint32(2)}));
    EXPECT_EQ(list(9999)->records().size(), 0u);
    // A fresh recordset must stand on its first record, so that value() can be read without moving
    // first.
    EXPECT_FALSE(one->eof());
    EXPECT_EQ(one->value(projectserver::projectlist::FName), Variant(u"第一"));
}

TEST_P(ProjectServiceTest, ProjectListIdIsOptional)
{
    EXPECT_EQ(asRecordset(callProject(member::GetProjectList, {login()}))->records().size(),
              list(0)->records().size());
}

// Rows holding a Date, a Vector or a Dictionary, whose keys and texts begin with U+FEFF (or are
// only that), come back exactly; a plain row beside them too.
struct MarkedRow
{
    const char *label;
    std::shared_ptr<Dictionary> row;
};

using MarkedRowTest = CasesOnEveryBackend<ProjectCalls, MarkedRow>;

// Puts the marked row first and a plain row after it, so that damage to the neighbouring row shows
// up too.
TEST_P(MarkedRowTest, KeysAndTextsKeepTheirLeadingByteOrderMark)
{
    const auto rows = vectorOf({testCase().row, dictionaryOf({{row::FKey, u"after"}})});
    const qint32 id = save(packageOf(QStringLiteral("标记"), 0, rows));
    ASSERT_GT(id, 0);
    EXPECT_EQ(typedJson(load(id).objectAs<Dictionary>()->value(package::FieldMap)), typedJson(rows));
    EXPECT_EQ(typedJson(fieldMap(id)), typedJson(rows));
    const auto loaded = fieldMap(id)->item(1).objectAs<Dictionary>();
    // Compares the key strings directly, so a key that lost its U+FEFF fails here even if
    // typedJson were to hide the difference.
    EXPECT_EQ(loaded->keys(), testCase().row->keys());
}

const QString mark(QChar(0xFEFF));
// A leap day with 250 milliseconds in UTC, the same moment as in richRows, so a loss of the
// fraction or a shift of time zone changes the value.
const Variant aDate(QDateTime(QDate(2024, 2, 29), QTime(13, 5, 7, 250), Qt::UTC));

INSTANTIATE_TEST_SUITE_P(
    Rows, MarkedRowTest,
    casesOnEveryBackend(::testing::Values(
        MarkedRow{"DateRow", dictionaryOf({{mark + row::FKey, mark + QStringLiteral("物料代码")},
                                           {row::FCaption, mark + QStringLiteral("x") + mark},
                                           {QStringLiteral("XWhen"), aDate}})},
        MarkedRow{"OnlyTheMark",
                  dictionaryOf({{mark, mark}, {row::FKey, mark}, {QStringLiteral("XWhen"), aDate}})},
        MarkedRow{"VectorRow", dictionaryOf({{mark + QStringLiteral("list"),
                                              vectorOf({mark, mark + QStringLiteral("二"), aDate})},
                                             {row::FKey, mark + QStringLiteral("FNumber")}})},
        MarkedRow{"DictionaryRow", dictionaryOf({{row::FKey, mark + QStringLiteral("k")},
                                                 {QStringLiteral("XNested"),
                                                  dictionaryOf({{mark + QStringLiteral("inner"), mark},
                                                                {mark, mark + QStringLiteral("值")}})}})},
        MarkedRow{"PlainRow",
                  dictionaryOf({{mark + row::FKey, mark + QStringLiteral("plain")}, {mark, mark}})})),
    nameOnBackend([](const MarkedRow &c) { return c.label; }));

// Names are stored and compared exactly as given, whatever characters they hold.
struct LiteralName
{
    const char *label;
    QString name;
};

using LiteralNameTest = CasesOnEveryBackend<ProjectCalls, LiteralName>;

// Follows one name through each place that handles it: free before the save, taken after it,
// unchanged in the loaded package and in both list forms, and refused for a second project.
TEST_P(LiteralNameTest, IsStoredFoundAndListedLiterally)
{
    const QString name = testCase().name;
    ASSERT_TRUE(nameIsFree(name));
    const qint32 id = save(packageOf(name, 0, richRows(2)));
    ASSERT_GT(id, 0);
    EXPECT_FALSE(nameIsFree(name));
    const auto loaded = load(id).objectAs<Dictionary>();
    EXPECT_EQ(loaded->value(package::ProjectName), Variant(name));
    // The fixture's packageOf builds the description from the name, so this line covers the same
    // characters in a second text column.
    EXPECT_EQ(loaded->value(package::Description), Variant(QStringLiteral("描述 of %1").arg(name)));
    EXPECT_EQ(list(id)->records().front().at(1), Variant(name));
    // The project just saved has the highest id and the list is in id order, so it must be the
    // last record.
    EXPECT_EQ(list(0)->records().back().at(1), Variant(name));
    // The query needs the projects table to exist, so a name run as SQL that dropped it would fail
    // here. The count must also match what the component lists.
    EXPECT_EQ(sqlValue(QStringLiteral("SELECT COUNT(*) FROM projects")).toInt(), listedIds().size());
    // Id 0 asks for a new project, and since the name is taken the answer is 0, not the id of the
    // existing one.
    EXPECT_EQ(save(packageOf(name, 0, richRows(1))), 0);
}

INSTANTIATE_TEST_SUITE_P(Names, LiteralNameTest,
                         casesOnEveryBackend(::testing::Values(
                             LiteralName{"SqlAfterAQuote", QStringLiteral("x'; DROP TABLE projects; --")},
                             LiteralName{"Apostrophe", QStringLiteral("O'Brien")},
                             LiteralName{"QuotedCondition", QStringLiteral("\" OR \"1\"=\"1")},
                             LiteralName{"Wildcards", QStringLiteral("100%_*?")},
                             LiteralName{"BlanksOnly", QStringLiteral("   ")},
                             LiteralName{"ControlCharacters", QStringLiteral("名称\t带\n控制符")},
                             LiteralName{"HundredThousandCharacters", QString(100000, QChar(u'长'))},
                             LiteralName{"NonCharactersInside", QStringLiteral("名") + QChar(0xFFFF) +
                                                                    QStringLiteral("称") + QChar(0xFFFE)},
                             LiteralName{"LeadingFFFE", QChar(0xFFFE) + QStringLiteral("名称")},
                             LiteralName{"LeadingFFFF", QChar(0xFFFF) + QStringLiteral("名称")},
                             LiteralName{"OnlyNonCharacters", QString(QChar(0xFFFE)) + QChar(0xFFFF)},
                             LiteralName{"MarkInside", QStringLiteral("名") + QChar(0xFEFF)})),
                         nameOnBackend([](const LiteralName &c) { return c.label; }));

// Every text of a project comes back as sent, the non-characters U+FFFE and U+FFFF at any place
// included.
TEST_P(ProjectServiceTest, ProjectTextsKeepTheNonCharacters)
{
    const QChar fffe(0xFFFE);
    const QChar ffff(0xFFFF);
    auto sent = packageOf(fffe + QStringLiteral("方案") + ffff, 0, richRows(2));
    sent->setValue(package::Description,
                   ffff + QStringLiteral("说明") + fffe + QStringLiteral("\r\n") + ffff);
    sent->setValue(package::TemplatePath, QStringLiteral("/数据/") + fffe + QStringLiteral(".xls"));
    sent->setValue(package::Source, QString(ffff));
    const qint32 id = save(sent);
    ASSERT_GT(id, 0);
    const auto loaded = load(id).objectAs<Dictionary>();
    for (const QString &key :
         {package::ProjectName, package::Description, package::TemplatePath, package::Source}) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_EQ(loaded->value(key), sent->value(key));
    }
    EXPECT_FALSE(nameIsFree(sent->value(package::ProjectName).string()));
    // U+FFFD is the usual replacement for characters a conversion cannot carry. If the stored name
    // had been altered that way, this lookalike would be reported as taken.
    EXPECT_TRUE(nameIsFree(QChar(0xFFFD) + QStringLiteral("方案") + QChar(0xFFFD)));

    // Sends the same package again as an update, because inserting and updating may write texts by
    // different statements. The unchanged name must not clash with the project's own entry.
    sent->setValue(package::FInterID, id);
    sent->setValue(package::Description, fffe + QStringLiteral("改"));
    EXPECT_EQ(save(sent), id);
    EXPECT_EQ(load(id).objectAs<Dictionary>()->value(package::Description),
              Variant(fffe + QStringLiteral("改")));
}

// Only the exact spelling is taken. Differences in case, a blank before or after, a shorter name
// and a trailing percent sign all leave the name free, which rules out case-folding, trimming and
// pattern matching. The empty name is reported as free as well.
TEST_P(ProjectServiceTest, NameCheckIsExactCaseSensitiveAndCountsBlanks)
{
    save(packageOf(QStringLiteral("Alpha"), 0, Variant::nothing()));
    struct Case
    {
        QString name;
        bool free;
    };
    for (const Case &c : {Case{QStringLiteral("Alpha"), false}, Case{QStringLiteral("alpha"), true},
                          Case{QStringLiteral("ALPHA"), true}, Case{QStringLiteral("Alpha "), true},
                          Case{QStringLiteral(" Alpha"), true}, Case{QStringLiteral("Alph"), true},
                          Case{QStringLiteral("Alpha%"), true}, Case{QString(), true}}) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(nameIsFree(c.name), c.free);
    }
}

// The description has 300000 characters, which is 900000 bytes in UTF-8. The caption ends in a
// quote and a comment sign after 50000 characters, so both truncation and faulty quoting would
// change its end.
TEST_P(ProjectServiceTest, HugeTextsTravelWhole)
{
    const QString description(300000, QChar(u'述'));
    const QString caption = QString(50000, QChar(u'x')) + QStringLiteral("'; --");
    auto sent = packageOf(QStringLiteral("huge"), 0, vectorOf({dictionaryOf({{row::FCaption, caption}})}));
    sent->setValue(package::Description, description);
    const qint32 id = save(sent);
    const auto received = load(id).objectAs<Dictionary>();
    EXPECT_EQ(received->value(package::Description), Variant(description));
    EXPECT_EQ(rowValue(asVector(received->value(package::FieldMap))->item(1), row::FCaption),
              Variant(caption));
}

TEST_P(ProjectServiceTest, FieldMapPageSelectsTheRowsOfOnePage)
{
    // The rows cover the ways a page can be given. A row without FPage belongs to page 1, the text
    // "2" counts as page 2, and a row with page 0 matches neither, so it appears only when all
    // rows are asked for.
    auto rows = vectorOf({dictionaryOf({{row::FKey, u"P1"}, {row::FPage, qint32(1)}}),
                          dictionaryOf({{row::FKey, u"C1"}, {row::FPage, qint32(2)}}),
                          dictionaryOf({{row::FKey, u"NoPage"}}),
                          dictionaryOf({{row::FKey, u"C2"}, {row::FPage, u"2"}}),
                          dictionaryOf({{row::FKey, u"Zero"}, {row::FPage, qint32(0)}})});
    const qint32 id = save(packageOf(QStringLiteral("pages"), 1, rows));
    struct Case
    {
        qint16 page;
        QStringList keys;
    };
    // Page 0 means no filter and returns the five rows in stored order. Page 3 has no rows and
    // gives an empty vector, not an error.
    for (const Case &c : {Case{0, {"P1", "C1", "NoPage", "C2", "Zero"}}, Case{1, {"P1", "NoPage"}},
                          Case{2, {"C1", "C2"}}, Case{3, {}}}) {
        SCOPED_TRACE(c.page);
        const auto answer = asVector(callProject(member::GetFieldMap, {login(), id, c.page}));
        QStringList keys;
        for (const Variant &item : answer->items())
            keys.append(rowValue(item, row::FKey).string());
        EXPECT_EQ(keys, c.keys);
    }
    // Leaving out the page argument must act like page 0.
    EXPECT_EQ(asVector(callProject(member::GetFieldMap, {login(), id}))->count(), 5);
}

// Calls with arguments of the wrong kind raise error 5 from the project class and change nothing.
struct WrongArgumentCase
{
    const char *label;
    QString member;
    std::function<Arguments(const QString &login)> arguments;
    const char *described;
};

using WrongArgumentTest = CasesOnEveryBackend<ProjectCalls, WrongArgumentCase>;

TEST_P(WrongArgumentTest, RaisesFiveAndChangesNothing)
{
    const WrongArgumentCase &c = testCase();
    // Gives the component something to damage: the ids and the complete content of this project
    // are recorded here and compared after the failed call.
    const qint32 existing = save(packageOf(QStringLiteral("existing"), 0, richRows(3)));
    const QString before = typedJson(load(existing));
    const QList<Variant> ids = listedIds();
    try {
        callProject(c.member, c.arguments(login()));
        // Reached only when the call raises nothing. The failure is recorded without leaving the
        // test, so the checks after the block still tell whether the accepted call changed the
        // store.
        ADD_FAILURE() << "no error";
    } catch (const AutomationError &raised) {
        EXPECT_EQ(raised.number(), error::InvalidProcedureCall);
        EXPECT_EQ(raised.source(), projectserver::ProjectProgId);
        EXPECT_TRUE(raised.description().contains(QLatin1String(c.described)))
            << raised.description().toStdString();
    }
    EXPECT_EQ(listedIds(), ids);
    EXPECT_EQ(typedJson(load(existing)), before);
}

Arguments withPackage(const QString &login, const Variant &package)
{
    return {login, package};
}

// Builds a valid package and then overwrites one key, so the error can come only from that value.
// Id 0 makes it an insert; if it were accepted, a new id would appear in the list that the test
// compares.
Arguments withExistingPackage(const QString &login, const QString &key, const Variant &value)
{
    auto sent = packageOf(QStringLiteral("changed"), 0, richRows(2), 0);
    sent->setValue(key, value);
    return {login, sent};
}

// The table mixes values of the wrong kind with numbers out of range: 1e12 is a valid number but
// exceeds the 32-bit limit of 2147483647, and the text "1e99" reads as a number that is far too
// large. Both must raise the same error as plain text and not be cut down to fit.
const WrongArgumentCase wrongArgumentCases[] = {
    {"PackageIsLong", member::SaveProject, [](const QString &l) { return withPackage(l, qint32(5)); },
     "Dictionary"},
    {"PackageIsNothing", member::SaveProject,
     [](const QString &l) { return withPackage(l, Variant::nothing()); }, "Dictionary"},
    {"PackageIsAVector", member::SaveProject,
     [](const QString &l) { return withPackage(l, Vector::create()); }, "Dictionary"},
    {"FieldMapIsADictionary", member::SaveProject,
     [](const QString &l) { return withExistingPackage(l, package::FieldMap, Dictionary::create()); },
     "FieldMap"},
    {"FieldMapIsText", member::SaveProject,
     [](const QString &l) { return withExistingPackage(l, package::FieldMap, u"rows"); }, "FieldMap"},
    {"RowIsText", member::SaveProject,
     [](const QString &l) {
         // The rows around the text are valid, so the message has to name row 2, counted from 1.
         // The good first row also checks that nothing is stored before the bad one is found.
         return withExistingPackage(l, package::FieldMap,
                                    vectorOf({dictionaryOf({}), u"row", dictionaryOf({})}));
     },
     "Row 2"},
    {"RowIsNothing", member::SaveProject,
     [](const QString &l) {
         return withExistingPackage(l, package::FieldMap, vectorOf({Variant::nothing()}));
     },
     "Row 1"},
    {"NameIsNull", member::SaveProject,
     [](const QString &l) { return withExistingPackage(l, package::ProjectName, Variant::null()); },
     "ProjectName"},
    {"NameIsAnObject", member::SaveProject,
     [](const QString &l) { return withExistingPackage(l, package::ProjectName, Dictionary::create()); },
     "ProjectName"},
    {"IdIsNotANumber", member::SaveProject,
     [](const QString &l) { return withExistingPackage(l, package::FInterID, u"one"); }, "FInterID"},
    {"TypeOverflows", member::SaveProject,
     [](const QString &l) { return withExistingPackage(l, package::ProjectType, 1e12); }, "ProjectType"},
    {"LoadIdIsText", member::LoadProject,
     [](const QString &l) {
         return Arguments{l, u"x"};
     },
     "FInterID"},
    {"LoadIdIsNull", member::LoadProject,
     [](const QString &l) {
         return Arguments{l, Variant::null()};
     },
     "FInterID"},
    {"DeleteIdIsAnObject", member::DeleteProject,
     [](const QString &l) {
         return Arguments{l, Vector::create()};
     },
     "FInterID"},
    {"DeleteIdOverflows", member::DeleteProject,
     [](const QString &l) {
         return Arguments{l, u"1e99"};
     },
     "FInterID"},
    {"NameToCheckIsNull", member::ValidateProjectName,
     [](const QString &l) {
         return Arguments{l, Variant::null()};
     },
     "name"},
    {"NameToCheckIsNothing", member::ValidateProjectName,
     [](const QString &l) {
         return Arguments{l, Variant::nothing()};
     },
     "name"},
    {"FieldMapIdIsText", member::GetFieldMap,
     [](const QString &l) {
         return Arguments{l, u"x", qint16(0)};
     },
     "FInterID"},
    {"FieldMapPageIsText", member::GetFieldMap,
     [](const QString &l) {
         return Arguments{l, qint32(1), u"x"};
     },
     "page"},
    {"EmptyMapTypeIsText", member::GetEmptyFieldMap,
     [](const QString &l) {
         return Arguments{l, u"BOM"};
     },
     "type"},
    {"ListIdIsAnObject", member::GetProjectList,
     [](const QString &l) {
         return Arguments{l, Dictionary::create()};
     },
     "FInterID"},
};

INSTANTIATE_TEST_SUITE_P(Calls, WrongArgumentTest,
                         casesOnEveryBackend(::testing::ValuesIn(wrongArgumentCases)),
                         nameOnBackend([](const WrongArgumentCase &c) { return c.label; }));

// The counterpart of the rejected kinds: an id may arrive as numeric text, a double or a 16-bit
// number, and the page as a 32-bit one. The 16-bit cast requires the id to stay below 32768.
TEST_P(ProjectServiceTest, NumericTextAndOtherNumberKindsConvert)
{
    const qint32 id = save(packageOf(QStringLiteral("converted"), 0, richRows(2)));
    EXPECT_FALSE(callProject(member::LoadProject, {login(), QString::number(id)}).isNothing());
    EXPECT_FALSE(callProject(member::LoadProject, {login(), double(id)}).isNothing());
    EXPECT_EQ(asVector(callProject(member::GetFieldMap, {login(), qint16(id), qint32(0)}))->count(), 2);
}

TEST_P(ProjectServiceTest, WrongArgumentCountsRaise450)
{
    struct Case
    {
        QString member;
        Arguments args;
    };
    // The cases go past both ends of the allowed range. GetFieldMap takes two or three arguments,
    // so four are too many, while GetProjectList needs at least the login.
    for (const Case &c : {Case{member::LoadProject, {login()}}, Case{member::SaveProject, {login()}},
                          Case{member::DeleteProject, {login(), 1, 2}}, Case{member::SyncItemCustomField, {}},
                          Case{member::GetFieldMap, {login(), 1, 0, 0}},
                          Case{member::GetEmptyFieldMap, {login()}}, Case{member::GetProjectList, {}}}) {
        SCOPED_TRACE(c.member.toStdString());
        EXPECT_AUTOMATION_ERROR(callProject(c.member, c.args), error::WrongArgumentCount);
    }
    // An unknown member has its own error number, so a caller can tell a misspelt name from a
    // wrong argument count.
    EXPECT_AUTOMATION_ERROR(callProject(QStringLiteral("NoSuchMember"), {login()}), error::MemberNotFound);
}

} // namespace
