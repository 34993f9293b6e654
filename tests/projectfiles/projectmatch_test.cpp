/*
 * Checks how stored projects are matched with the column names of a sheet. rankProjects() runs on
 * hand-made StoredMapping lists, and its result is turned into short text lines, so that order,
 * counts and missing columns are compared at once. mappedColumns() and the percentages of
 * ProjectFit are tested directly. For storedMappings() a fixture puts a FakeObject in the place of
 * the project server, which answers with one project list and with a field map that names the
 * project it was asked for.
 */
#include "automation/recordset.h"
#include "automation/vector.h"
#include "contract/projectserver.h"
#include "projectfiles/projectmatch.h"
#include "rows.h"
#include "scriptedobject.h"
#include "testsupport.h"

using namespace projectfiles;
using automation::Variant;
namespace member = projectserver::project;
namespace row = projectserver::row;

namespace {

// One line of a ranking: id, found/mapped, and the missing columns joined by "|".
QString lineOf(const ProjectFit &fit)
{
    // The joined column names go in last, so a "%1" inside a column name is not taken for a
    // marker. With nothing missing the line ends in a blank, as in "2 2/2 ", and the expected
    // lines have to carry it.
    return QStringLiteral("%1 %2/%3 %4")
        .arg(fit.id)
        .arg(fit.found)
        .arg(fit.mapped)
        .arg(fit.missing.join(u'|'));
}

// Keeps the order of the fits, so comparing the lists compares the ranking too.
QStringList linesOf(const Ranking &ranking)
{
    QStringList lines;
    for (const ProjectFit &fit : ranking.fits)
        lines.append(lineOf(fit));
    return lines;
}

// One call of rankProjects() with the result expected from it. The expected list holds lines as
// lineOf() writes them, best fit first.
struct RankingCase
{
    const char *name;
    QList<StoredMapping> projects;
    QStringList header;
    QStringList expected;
    // The ids of projects set aside because they map no column, in the order they were passed in.
    QList<qint32> unranked;
    // True when at least one project has a column in the sheet. A project that is ranked with 0
    // found does not count.
    bool anyFits;
};

// The cases get no name generator, so GoogleTest numbers them, and this is what shows which one
// failed. The names may therefore contain blanks and punctuation.
void PrintTo(const RankingCase &c, std::ostream *out)
{
    *out << c.name;
}

// The type is 0 throughout, so the order expected in the cases cannot come from it.
StoredMapping project(qint32 id, const char *name, const QStringList &columns)
{
    return {id, QString::fromUtf8(name), 0, columns};
}

const QStringList abcd = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")};

class RankingTest : public ::testing::TestWithParam<RankingCase>
{
};

// Compares the ranked and the unranked projects separately, so a project that ends up in both
// lists or in neither is noticed.
TEST_P(RankingTest, RanksByShareThenFoundThenNameThenId)
{
    const RankingCase &c = GetParam();
    const Ranking ranking = rankProjects(c.projects, c.header);
    EXPECT_EQ(linesOf(ranking), c.expected);
    QList<qint32> unranked;
    for (const StoredMapping &project : ranking.unranked)
        unranked.append(project.id);
    EXPECT_EQ(unranked, c.unranked);
    EXPECT_EQ(ranking.anyFits(), c.anyFits);
}

// Shares are fractions of the mapped columns: {C, A} against A to D gives 2/2 and goes before {A,
// X, B, Y} with 2/4. Names are ordered by character code, not by dictionary: "B" (0x42) comes
// before "a" (0x61), and 乙 (U+4E59) before 甲 (U+7532). The two projects named 乙 are then ordered
// by id, 4 before 7. A project without mapped columns would have the share 0/0, so it goes to the
// unranked list instead. An empty header still ranks a mapped project, with 0 found.
INSTANTIATE_TEST_SUITE_P(
    Cases, RankingTest,
    ::testing::Values(
        RankingCase{"partial fits ordered by share, missing columns in the project's order",
                    {project(1, "half", {"A", "X", "B", "Y"}), project(2, "all", {"C", "A"}),
                     project(3, "third", {"Z", "D", "W"})},
                    abcd,
                    {"2 2/2 ", "1 2/4 X|Y", "3 1/3 Z|W"},
                    {},
                    true},
        // 2/3 and 4/6 are the same share: more columns found goes first.
        RankingCase{
            "equal shares: more found first",
            {project(1, "small", {"A", "B", "X"}), project(2, "large", {"A", "B", "C", "D", "X", "Y"})},
            abcd,
            {"2 4/6 X|Y", "1 2/3 X"},
            {},
            true},
        RankingCase{"equal share and found: by name, then by id",
                    {project(7, "乙", {"A"}), project(5, "甲", {"B"}), project(4, "乙", {"C"}),
                     project(6, "B", {"D"}), project(3, "a", {"A"})},
                    abcd,
                    {"6 1/1 ", "3 1/1 ", "4 1/1 ", "7 1/1 ", "5 1/1 "},
                    {},
                    true},
        RankingCase{"a sheet that fits no project",
                    {project(1, "one", {"X", "Y"}), project(2, "two", {"Z"})},
                    abcd,
                    {"1 0/2 X|Y", "2 0/1 Z"},
                    {},
                    false},
        RankingCase{"projects without a mapped column are not ranked",
                    {project(1, "empty", {}), project(2, "mapped", {"A", "X"}), project(3, "also empty", {})},
                    abcd,
                    {"2 1/2 X"},
                    {1, 3},
                    true},
        RankingCase{"only projects without a mapped column", {project(1, "empty", {})}, abcd, {}, {1}, false},
        RankingCase{"no stored project", {}, abcd, {}, {}, false},
        RankingCase{"an empty header finds nothing", {project(1, "one", {"A"})}, {}, {"1 0/1 A"}, {}, false},
        RankingCase{"a header naming a column twice offers it once",
                    {project(1, "one", {"A", "B"})},
                    {"A", "B", "A", " B "},
                    {"1 2/2 "},
                    {},
                    true},
        // The window's column choices: header names trimmed; told apart without regard to case,
        // the first of a kind offered; the mapping compared exactly.
        RankingCase{"names as the grid offers them",
                    {project(1, "trimmed", {"Code"}), project(2, "other case", {"CODE"}),
                     project(3, "second of a kind", {"name"}), project(4, "first of a kind", {"Name"}),
                     project(5, "inner blank", {"Item Code"}), project(6, "full width", {"Ｑｔｙ"})},
                    {" Code ", "Name", "name", "ItemCode", "Qty", "F6"},
                    {"4 1/1 ", "1 1/1 ", "6 0/1 Ｑｔｙ", "5 0/1 Item Code", "2 0/1 CODE", "3 0/1 name"},
                    {},
                    true}));

// Follows nine rows to four names. " Code " is trimmed to "Code", so the later "Code" adds
// nothing. Blank, empty, absent and Null entries give no column. The number 2024 becomes the text
// "2024", since a sheet's heading may be a year. "name" stays beside "Name", because the
// comparison respects case.
TEST(MappedColumnsTest, DistinctTrimmedTextsOfTheMappingInRowOrder)
{
    const FieldRows rows = {
        fieldRow({{row::FKey, QStringLiteral("F1")}, {row::FMappingFieldName, QStringLiteral(" Code ")}}),
        fieldRow({{row::FKey, QStringLiteral("F2")}, {row::FMappingFieldName, QStringLiteral("Name")}}),
        fieldRow({{row::FKey, QStringLiteral("F3")}, {row::FMappingFieldName, QStringLiteral("Code")}}),
        fieldRow({{row::FKey, QStringLiteral("F4")}, {row::FMappingFieldName, QStringLiteral("   ")}}),
        fieldRow({{row::FKey, QStringLiteral("F5")}, {row::FMappingFieldName, QString()}}),
        fieldRow({{row::FKey, QStringLiteral("F6")}}),
        fieldRow({{row::FKey, QStringLiteral("F7")}, {row::FMappingFieldName, Variant::null()}}),
        fieldRow({{row::FKey, QStringLiteral("F8")}, {row::FMappingFieldName, qint32(2024)}}),
        fieldRow({{row::FKey, QStringLiteral("F9")}, {row::FMappingFieldName, QStringLiteral("name")}}),
    };
    EXPECT_EQ(mappedColumns(rows), QStringList({QStringLiteral("Code"), QStringLiteral("Name"),
                                                QStringLiteral("2024"), QStringLiteral("name")}));
}

// 28 of 35 is exactly 80 percent: 28 * 100 = 2800 = 80 * 35, so 80 is reached, while 81 would need
// 2835. Rounding down keeps 100 for a complete fit: 29 of 30 is 96.67 and gives 96, 299 of 300 is
// 99.67 and gives 99.
TEST(PercentTest, SharesAreExactAndRoundedDown)
{
    const ProjectFit fit{1, QStringLiteral("p"), 0, 28, 35, {}};
    EXPECT_TRUE(fit.fitsAtLeast(80));
    EXPECT_FALSE(fit.fitsAtLeast(81));
    EXPECT_EQ(fit.percentFound(), 80);
    EXPECT_EQ((ProjectFit{1, QString(), 0, 29, 30, {}}.percentFound()), 96);
    EXPECT_EQ((ProjectFit{1, QString(), 0, 299, 300, {}}.percentFound()), 99);
}

// The server as storedMappings meets it: one list, one field map for each project it keeps.
class StoredMappingsTest : public ::testing::Test
{
protected:
    // Sets up the answers before each test. A test that needs another answer gives it again for
    // the same member, as AListWithoutItsFieldsIsAWrongAnswer does.
    StoredMappingsTest()
    {
        server.answer(member::GetProjectList, [](automation::Arguments &) {
            namespace field = projectserver::projectlist;
            auto list = automation::Recordset::create();
            list->appendField(field::FInterID, qint32(automation::Recordset::FieldType::Integer));
            list->appendField(field::FName, qint32(automation::Recordset::FieldType::VarWChar), 250);
            list->appendField(field::FProjectType, qint32(automation::Recordset::FieldType::Integer));
            list->open();
            // The ids have gaps and the types are mixed, so a result that used the position in the
            // list for the id, or overlooked the type, would differ.
            list->appendRecord({qint32(3), QStringLiteral("物料甲"), qint32(0)});
            list->appendRecord({qint32(4), QStringLiteral("BOM乙"), qint32(1)});
            list->appendRecord({qint32(9), QStringLiteral("物料丙"), qint32(0)});
            return Variant(list);
        });
        // The second argument is the project's id, and the answer puts it into the column name.
        // Project 9 gets "列9", so a field map joined to the wrong project shows in the summary.
        server.answer(member::GetFieldMap, [](automation::Arguments &args) {
            auto fieldMap = automation::Vector::create();
            fieldMap->add(
                fieldRow({{row::FKey, QStringLiteral("FNumber")},
                          {row::FMappingFieldName, QStringLiteral("列%1").arg(args.at(1).longValue())}}));
            return Variant(fieldMap);
        });
    }

    // Writes a project as id, name, type and columns, for example "3 物料甲 0 列3", which lets one
    // comparison cover the fields and the order.
    static QStringList summary(const QList<StoredMapping> &projects)
    {
        QStringList lines;
        for (const StoredMapping &project : projects)
            lines.append(QStringLiteral("%1 %2 %3 %4")
                             .arg(project.id)
                             .arg(project.name)
                             .arg(project.type)
                             .arg(project.columns.join(u'|')));
        return lines;
    }

    // Stands in for the object that storedMappings() gets under this ProgID. GoogleTest builds a
    // new fixture for each test, so the recorded calls and the answers start afresh.
    FakeObject server{projectserver::ProjectProgId};
};

// Project 4 has type 1. With type 0 asked for it is left out before its field map is fetched, so
// two GetFieldMap calls follow the list and not three. Without a type the three projects are
// returned.
TEST_F(StoredMappingsTest, TheListOnceThenTheFieldMapOfEachProjectOfTheType)
{
    EXPECT_EQ(summary(storedMappings(QStringLiteral("Session={t}"), 0)),
              QStringList({QStringLiteral("3 物料甲 0 列3"), QStringLiteral("9 物料丙 0 列9")}));
    EXPECT_EQ(server.calledMembers(),
              QStringList({member::GetProjectList, member::GetFieldMap, member::GetFieldMap}));
    server.clearCalls();
    EXPECT_EQ(summary(storedMappings(QStringLiteral("Session={t}"))).size(), 3);
}

// The list still succeeds and the failure comes with the first field map. The error has to reach
// the caller; a shorter list would look like a server with fewer projects.
TEST_F(StoredMappingsTest, AServerFailurePassesOn)
{
    server.fail(member::GetFieldMap, projectserver::errors::ServerUnreachable);
    EXPECT_THROW(storedMappings(QStringLiteral("Session={t}"), 0), automation::AutomationError);
}

TEST_F(StoredMappingsTest, AListWithoutItsFieldsIsAWrongAnswer)
{
    // The list has its id field but neither name nor type, and no records. An empty result would
    // thus be easy to mistake for a server without projects, so the error has to come from the
    // fields, before a record is looked at.
    server.answer(member::GetProjectList, [](automation::Arguments &) {
        auto list = automation::Recordset::create();
        list->appendField(projectserver::projectlist::FInterID,
                          qint32(automation::Recordset::FieldType::Integer));
        list->open();
        return Variant(list);
    });
    try {
        storedMappings(QStringLiteral("Session={t}"));
        ADD_FAILURE() << "no error";
    } catch (const automation::AutomationError &failure) {
        EXPECT_EQ(failure.number(), automation::error::TypeMismatch);
    }
}

} // namespace
