/*
 * Checks diffProjects by editing a copy of a sample project and comparing the differences found
 * with those expected. Row changes are written as short strings, so that a case's expected result
 * and its order can be read in the table. Two further tests cover rows that share an FKey and two
 * projects made separately. A project holds its rows by pointer, so the edited side must have rows
 * of its own, or an edit would change both sides and no difference would show.
 */
#include "contract/projectserver.h"
#include "projectfiles/projectdiff.h"
#include "rows.h"
#include "testsupport.h"

#include <functional>

using namespace projectfiles;
using automation::Variant;

namespace {

using projectserver::row::FCaption;
using projectserver::row::FIsUpdate;
using projectserver::row::FKey;
// Short names for the code only: the expected strings carry the keys' own text, as in
// "~FModel[FMappingFieldName]".
const QString &FMapping = projectserver::row::FMappingFieldName;
const QString &FDefault = projectserver::row::FDefaultValue;

std::shared_ptr<automation::Dictionary> mappedRow(const QString &key, const QString &column)
{
    // FIsUpdate starts as a 16-bit 0. The case that sets a 32-bit 0 depends on this: the number
    // stays the same, only its kind changes, and that must be reported.
    return fieldRow({{FKey, key},
                     {FCaption, key + QStringLiteral(" caption")},
                     {FMapping, column},
                     {FDefault, QString()},
                     {FIsUpdate, qint16(0)}});
}

ProjectFile project()
{
    ProjectFile file;
    file.projectName = QStringLiteral("物料导入");
    file.description = QStringLiteral("PDM items");
    file.projectType = 1;
    file.templatePath = QStringLiteral("/data/items.xlsx");
    file.source = QStringLiteral("物料");
    // The cases pick rows by index: 0 is FNumber, 1 FName, 2 FModel and 3 FUnitID. Another order
    // here would change what they test.
    file.rows = {mappedRow(QStringLiteral("FNumber"), QStringLiteral("物料编码")),
                 mappedRow(QStringLiteral("FName"), QStringLiteral("物料名称")),
                 mappedRow(QStringLiteral("FModel"), QStringLiteral("规格")),
                 mappedRow(QStringLiteral("FUnitID"), QString())};
    return file;
}

// A copy whose rows can change without changing the original's.
ProjectFile copyOf(const ProjectFile &file)
{
    // Copying the struct copies only the pointers to the rows, so the list is emptied and each row
    // is built anew, key by key in the same order.
    ProjectFile copy = file;
    copy.rows.clear();
    for (const auto &fieldRow : file.rows) {
        auto rowCopy = automation::Dictionary::create();
        for (qsizetype i = 0; i < fieldRow->count(); ++i)
            rowCopy->setValue(fieldRow->keyAt(i), fieldRow->itemAt(i));
        copy.rows.append(rowCopy);
    }
    return copy;
}

// Each change as "+key", "-key" or "~key[changed keys]", in the diff's order.
QStringList rowsOf(const ProjectDiff &diff)
{
    QStringList lines;
    for (const RowChange &change : diff.rows) {
        switch (change.kind) {
        case RowChange::Kind::Added:
            lines.append(u'+' + change.key);
            break;
        case RowChange::Kind::Removed:
            lines.append(u'-' + change.key);
            break;
        case RowChange::Kind::Changed:
            lines.append(u'~' + change.key + u'[' + change.changedKeys.join(u',') + u']');
            break;
        }
    }
    return lines;
}

QStringList propertiesOf(const ProjectDiff &diff)
{
    // Keys alone, in the diff's order; the values before and after are checked in the last test.
    QStringList keys;
    for (const PropertyChange &change : diff.properties)
        keys.append(change.key);
    return keys;
}

struct DiffCase
{
    const char *name;
    // Edits the copy in place; the original is shared by all cases and stays as it is.
    std::function<void(ProjectFile &)> change;
    QStringList properties;
    // Written as rowsOf writes them; an empty list means that no row may be reported.
    QStringList rows;
};

TEST(ProjectDiffTest, EachKindOfChangeIsFoundInTheOrderOfTheFieldMap)
{
    // The cases below capture this by reference, which holds because they run before the test
    // returns.
    const auto row = [](ProjectFile &file, int index) -> automation::Dictionary & {
        return *file.rows[index];
    };
    const QList<DiffCase> cases = {
        {"nothing changed", [](ProjectFile &) {}, {}, {}},
        {"renamed",
         [](ProjectFile &file) { file.projectName = QStringLiteral("物料导入（新）"); },
         {QStringLiteral("ProjectName")},
         {}},
        {"every property",
         [](ProjectFile &file) {
             // Changes all five properties at once, so that the expected list also fixes their
             // order.
             file.projectName += u'2';
             file.description.clear();
             file.projectType = 2;
             file.templatePath = QStringLiteral("/data/b.xls");
             file.source = QStringLiteral("Sheet1");
         },
         {QStringLiteral("ProjectName"), QStringLiteral("Description"), QStringLiteral("ProjectType"),
          QStringLiteral("TemplatePath"), QStringLiteral("Source")},
         {}},
        {"a mapping",
         [&](ProjectFile &file) { row(file, 2).setValue(FMapping, QStringLiteral("型号")); },
         {},
         {QStringLiteral("~FModel[FMappingFieldName]")}},
        {"a default and an update flag",
         [&](ProjectFile &file) {
             row(file, 3).setValue(FDefault, QStringLiteral("PCS"));
             row(file, 3).setValue(FIsUpdate, qint16(1));
         },
         {},
         {QStringLiteral("~FUnitID[FDefaultValue,FIsUpdate]")}},
        {"the kind of a value alone",
         [&](ProjectFile &file) { row(file, 3).setValue(FIsUpdate, qint32(0)); },
         {},
         {QStringLiteral("~FUnitID[FIsUpdate]")}},
        {"a further key added, a server key changed",
         [&](ProjectFile &file) {
             // A key that holds null is not the same as a missing key, so FNote is reported. It is
             // set before the caption and still comes after it in the expected list.
             row(file, 1).setValue(QStringLiteral("FNote"), Variant::null());
             row(file, 1).setValue(FCaption, QStringLiteral("名称"));
         },
         {},
         {QStringLiteral("~FName[FCaption,FNote]")}},
        {"a mapping key missing",
         [&](ProjectFile &file) { row(file, 0).remove(FDefault); },
         {},
         {QStringLiteral("~FNumber[FDefaultValue]")}},
        {"rows added at the start and the end",
         [](ProjectFile &file) {
             // Added rows are reported where they stand in the new project. The four unchanged
             // rows between them give no line.
             file.rows.prepend(mappedRow(QStringLiteral("FFirst"), QString()));
             file.rows.append(mappedRow(QStringLiteral("FLast"), QString()));
         },
         {},
         {QStringLiteral("+FFirst"), QStringLiteral("+FLast")}},
        {"rows removed where they stood",
         [](ProjectFile &file) {
             // Removed from the highest index down, so that no removal shifts the next: 3 is
             // FUnitID, 1 FName and 0 FNumber. Only FModel stays, and the diff still lists the
             // removed rows in their old order.
             file.rows.removeAt(3);
             file.rows.removeAt(1);
             file.rows.removeAt(0);
         },
         {},
         {QStringLiteral("-FNumber"), QStringLiteral("-FName"), QStringLiteral("-FUnitID")}},
        {"a row replaced by one of another key",
         [](ProjectFile &file) {
             // The column stays the same, but rows are paired by FKey and not by what they map to.
             // The result is a removal followed by an addition, not a change.
             file.rows[1] = mappedRow(QStringLiteral("FFullName"), QStringLiteral("物料名称"));
         },
         {},
         {QStringLiteral("-FName"), QStringLiteral("+FFullName")}},
        {"keys compared exactly",
         [](ProjectFile &file) {
             // A key that differs only in case is another key, so here too one row goes and one
             // comes.
             file.rows[2] = mappedRow(QStringLiteral("fmodel"), QStringLiteral("规格"));
         },
         {},
         {QStringLiteral("-FModel"), QStringLiteral("+fmodel")}},
    };
    const ProjectFile before = project();
    for (const DiffCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case, so that the edits do not add up.
        ProjectFile after = copyOf(before);
        c.change(after);
        const ProjectDiff diff = diffProjects(before, after);
        EXPECT_EQ(propertiesOf(diff), c.properties);
        EXPECT_EQ(rowsOf(diff), c.rows);
        // True for the first case alone; a difference in either list must make the diff not empty.
        EXPECT_EQ(diff.isEmpty(), c.properties.isEmpty() && c.rows.isEmpty());
    }
}

TEST(ProjectDiffTest, RowsSharingAnFKeyPairUpInOrder)
{
    ProjectFile before = project();
    // Two rows with one key pair up by position: A with A gives no line, B with C is a change, and
    // D finds no partner left and counts as added.
    before.rows = {mappedRow(QStringLiteral("FQty"), QStringLiteral("A")),
                   mappedRow(QStringLiteral("FQty"), QStringLiteral("B"))};
    ProjectFile after = copyOf(before);
    after.rows[1]->setValue(FMapping, QStringLiteral("C"));
    after.rows.append(mappedRow(QStringLiteral("FQty"), QStringLiteral("D")));

    const ProjectDiff diff = diffProjects(before, after);

    EXPECT_EQ(rowsOf(diff),
              (QStringList{QStringLiteral("~FQty[FMappingFieldName]"), QStringLiteral("+FQty")}));
    // Stops the test here when the count is wrong, since at(0) below needs an entry to be there.
    ASSERT_EQ(diff.rows.size(), 2);
    // A changed row carries both sides. These values show that the second rows were paired, and
    // not the first one with the second.
    EXPECT_EQ(diff.rows.at(0).before->value(FMapping), Variant(QStringLiteral("B")));
    EXPECT_EQ(diff.rows.at(0).after->value(FMapping), Variant(QStringLiteral("C")));
    EXPECT_EQ(diff.count(RowChange::Kind::Changed), 1);
    EXPECT_EQ(diff.count(RowChange::Kind::Added), 1);
    EXPECT_EQ(diff.count(RowChange::Kind::Removed), 0);
}

TEST(ProjectDiffTest, TwoDifferentProjectsShowEveryDifference)
{
    const ProjectFile items = project();
    ProjectFile bom;
    bom.projectName = QStringLiteral("BOM导入");
    bom.projectType = 2;
    bom.source = QStringLiteral("物料");
    // Taken over from the other project, and the source above has the same text, so only the name
    // and the type are left to differ.
    bom.templatePath = items.templatePath;
    bom.description = items.description;
    // FNumber is in both projects with a different column, so it is a change, while FParentID is
    // new.
    bom.rows = {mappedRow(QStringLiteral("FParentID"), QStringLiteral("父项编码")),
                mappedRow(QStringLiteral("FNumber"), QStringLiteral("子项编码"))};

    const ProjectDiff diff = diffProjects(items, bom);

    EXPECT_EQ(propertiesOf(diff),
              (QStringList{QStringLiteral("ProjectName"), QStringLiteral("ProjectType")}));
    // The second entry is ProjectType, whose number the diff gives as a 32-bit value on both
    // sides.
    EXPECT_EQ(diff.properties.at(1).before, Variant(qint32(1)));
    EXPECT_EQ(diff.properties.at(1).after, Variant(qint32(2)));
    // The new project's order leads: FParentID is added, then FNumber is changed. The rows that
    // followed FNumber in the old project and have no partner come after it, in their old order.
    EXPECT_EQ(rowsOf(diff),
              (QStringList{QStringLiteral("+FParentID"), QStringLiteral("~FNumber[FMappingFieldName]"),
                           QStringLiteral("-FName"), QStringLiteral("-FModel"), QStringLiteral("-FUnitID")}));
}

} // namespace
