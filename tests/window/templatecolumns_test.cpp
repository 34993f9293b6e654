/*
 * Checks how a template workbook fills the list of sheets, the columns offered in the grid and the
 * mappings restored from a stored project. showRows loads a project with its rows, template,
 * source and, where given, the editing state; the tests then look at the window or change the
 * template and look again. Mappings sit in grid column 2, defaults in column 3 and update flags in
 * column 5. The last test asks for a sheet's header directly through GetExcelFields.
 */
#include "automation/automationerror.h"
#include "automation/conversions.h"
#include "automation/recordset.h"
#include "gridfixture.h"

#include <QFile>

using namespace automation;

namespace {

class TemplateColumnsTest : public GridTest
{
protected:
    QStringList sheetsListed() const
    {
        QStringList sheets;
        for (int i = 0; i < window->cboSource->listCount(); ++i)
            sheets.append(window->cboSource->list(i));
        return sheets;
    }

    // The choices come as one string, each preceded by a tab, so the list begins with an empty
    // choice that lets a row stay unmapped.
    QString offeredColumns() const
    {
        return CStr(columnSetting(2)->value(QStringLiteral("ValueList"), QString()));
    }

    // A row whose key, name and stored mapping all derive from one column: Qty gives the key FQty,
    // mapped to Qty.
    static Row mappedTo(const QString &column)
    {
        Row row = field(QStringLiteral("F") + column, column);
        row.mapping = column;
        return row;
    }
};

TEST_F(TemplateColumnsTest, SheetsAreListedAndTheStoredSourceSelectedExactly)
{
    runModal([&] {
        showRows({mappedTo(QStringLiteral("Name"))}, workbook("columns.xls"), QStringLiteral("Other"));
        EXPECT_EQ(sheetsListed(), QStringList({QStringLiteral("Items"), QStringLiteral("Other")}));
        EXPECT_EQ(window->cboSource->text(), QStringLiteral("Other"));
        EXPECT_EQ(WindowProbe::project(*window).Source(), QStringLiteral("Other"));

        // This differs from the sheet Other in case alone. It is not selected, and the project's
        // source is emptied with it, without a message.
        showRows({mappedTo(QStringLiteral("Name"))}, workbook("columns.xls"), QStringLiteral("other"));
        EXPECT_EQ(window->cboSource->listIndex(), -1);
        EXPECT_TRUE(WindowProbe::project(*window).Source().isEmpty());
        EXPECT_TRUE(messages.isEmpty());
    });
}

TEST_F(TemplateColumnsTest, TheSheetsHeaderIsOfferedTrimmedAndOnce)
{
    runModal([&] {
        showRows({mappedTo(QStringLiteral("Name"))}, workbook("columns.xls"), QStringLiteral("Items"));
        EXPECT_EQ(columnSetting(2)->value(QStringLiteral("ControlType")), Variant(8));
        // The names must match this string exactly, so a padded or repeated header cell would show
        // up as a difference.
        EXPECT_EQ(offeredColumns(), QStringLiteral("\tItemCode\tName\tQty"));
    });
}

TEST_F(TemplateColumnsTest, AStoredMappingComesBackOnlyWhenTheTemplateOffersItExactly)
{
    runModal([&] {
        // With ItemCode, Name and Qty on offer, Name alone comes back. Code and Qt are parts of
        // offered names and would slip through a search within the list, Weight is not offered at
        // all, and FE was stored without a mapping.
        showRows({mappedTo(QStringLiteral("Name")), mappedTo(QStringLiteral("Code")),
                  mappedTo(QStringLiteral("Qt")), mappedTo(QStringLiteral("Weight")),
                  field(QStringLiteral("FE"), QStringLiteral("空"))},
                 workbook("columns.xls"), QStringLiteral("Items"));
        EXPECT_EQ(window->vsMap->cellText(2, 1), QStringLiteral("Name"));
        for (int row = 2; row <= 5; ++row) {
            // Names the grid row in a failure message, since the expectation itself is the same
            // for each pass.
            SCOPED_TRACE(row);
            EXPECT_TRUE(window->vsMap->cellText(2, row).isEmpty());
        }
    });
}

TEST_F(TemplateColumnsTest, AnotherTemplateWhileEditingBlanksTheMappingsAndOffersItsColumns)
{
    runModal([&] {
        // MODIFY makes this an edit; the next test loads the same project without a state and sees
        // the opposite result.
        showRows({mappedTo(QStringLiteral("Name"))}, workbook("columns.xls"), QStringLiteral("Items"),
                 QStringLiteral("MODIFY"));
        ASSERT_EQ(window->vsMap->cellText(2, 1), QStringLiteral("Name"));
        window->txtTemplate->setText(workbook("renamed.xls"));
        EXPECT_EQ(WindowProbe::project(*window).TemplatePath(), workbook("renamed.xls"));
        // The new workbook has a sheet Items too, so the source is kept while the offered columns
        // are read anew.
        EXPECT_EQ(window->cboSource->text(), QStringLiteral("Items"));
        EXPECT_EQ(offeredColumns(), QStringLiteral("\tName\tWeight"));
        // Name is among the new columns as well, yet the mapping is gone: a change of template
        // clears the mappings and does not match them again.
        EXPECT_TRUE(window->vsMap->cellText(2, 1).isEmpty());
    });
}

TEST_F(TemplateColumnsTest, AnotherTemplateWhileViewingChangesNothingInTheProject)
{
    runModal([&] {
        showRows({mappedTo(QStringLiteral("Name"))}, workbook("columns.xls"), QStringLiteral("Items"));
        // The text box takes the new path, but the project, the offered columns and the mapping
        // stay with columns.xls.
        window->txtTemplate->setText(workbook("renamed.xls"));
        EXPECT_EQ(WindowProbe::project(*window).TemplatePath(), workbook("columns.xls"));
        EXPECT_EQ(offeredColumns(), QStringLiteral("\tItemCode\tName\tQty"));
        EXPECT_EQ(window->vsMap->cellText(2, 1), QStringLiteral("Name"));
    });
}

TEST_F(TemplateColumnsTest, ATemplateThatCannotBeReadIsReportedAndListsNoSheets)
{
    runModal([&] {
        // A readable template comes first, so that there are two sheets and a mapping which the
        // failing one has to clear away.
        showRows({mappedTo(QStringLiteral("Name"))}, workbook("columns.xls"), QStringLiteral("Items"));
        ASSERT_EQ(window->cboSource->listCount(), 2);
        // From here on the messages belong to the missing file alone.
        messages.clear();
        showRows({mappedTo(QStringLiteral("Name"))}, dir.filePath(QStringLiteral("missing.xls")),
                 QStringLiteral("Items"));
        ASSERT_EQ(messages.size(), 1);
        EXPECT_FALSE(messages.first().isEmpty());
        EXPECT_EQ(window->cboSource->listCount(), 0);
        EXPECT_TRUE(window->vsMap->cellText(2, 1).isEmpty());
    });
}

TEST_F(TemplateColumnsTest, ASheetUnreadableWhileShowingLeavesNoSourceButThisProjectsDefaultsAndFlags)
{
    // A copy, because the test overwrites the file and the workbook itself is used by other tests.
    const QString copy = dir.filePath(QStringLiteral("copy.xls"));
    ASSERT_TRUE(QFile::copy(workbook("columns.xls"), copy));
    runModal([&] {
        // The first project leaves 旧值 and the flag 1 in the grid. The second has 新值 and no flag,
        // so whatever remains of the first can be told apart.
        Row first = field(QStringLiteral("FA"), QStringLiteral("甲"));
        first.defaultValue = QStringLiteral("旧值");
        first.isUpdate = 1;
        showRows({first}, copy, QStringLiteral("Items"), QStringLiteral("MODIFY"));
        ASSERT_EQ(window->vsMap->cellText(3, 1), QStringLiteral("旧值"));

        // The sheets are listed, then the workbook turns unreadable before its header is read.
        Row second = field(QStringLiteral("FA"), QStringLiteral("甲"));
        second.defaultValue = QStringLiteral("新值");
        namespace key = projectserver::package;
        // The second field map is put straight into the project. Going through showRows would list
        // the sheets again and leave no moment to spoil the file between the listing and the
        // reading of the header.
        auto fieldMap = Vector::create();
        fieldMap->add(fieldRow(second));
        WindowProbe::project(*window).FieldMap()->SetPackage(fieldMap);
        QFile file(copy);
        // Truncating keeps the path valid, so the file still exists and fails only when it is read
        // as a workbook. It is closed before showFieldMap, so the new content is on disk by then.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("not a workbook any more");
        file.close();
        messages.clear();
        WindowProbe::showFieldMap(*window);
        WindowProbe::lockMap(*window);

        ASSERT_EQ(messages.size(), 1);
        // Only the fixed first line is compared; the text after the line break is left open.
        EXPECT_TRUE(messages.first().startsWith(
            QStringLiteral("数据源设置无效：文件正在修改 或 数据源的页或表中使用非法字符[%!@^&*#$]\r\n")));
        EXPECT_EQ(window->cboSource->listIndex(), -1);
        EXPECT_TRUE(WindowProbe::project(*window).Source().isEmpty());
        // Defaults and flags are filled in although the header could not be read: they come from
        // the project and do not depend on the template.
        EXPECT_EQ(window->vsMap->cellText(3, 1), QStringLiteral("新值"));
        // value() and lock() answer for the current cell, so column and row are set first. Row 1
        // still holds when the column moves to 3 below.
        window->vsMap->setCol(5);
        window->vsMap->setRow(1);
        EXPECT_EQ(window->vsMap->value(), QStringLiteral("0"));
        window->vsMap->setCol(3);
        EXPECT_TRUE(window->vsMap->lock());
    });
}

TEST_F(TemplateColumnsTest, GetExcelFieldsAnswersTheHeaderAsFieldsAndPassesFailuresOn)
{
    runModal([&] {
        // The first call goes by name and returns a Variant holding a recordset; the two failing
        // ones below call the method directly.
        const Variant answer =
            window->call(QStringLiteral("GetExcelFields"),
                         {workbook("columns.xls"), QStringLiteral("Other"), QStringLiteral("Excel 8.0;")});
        const auto fields = answer.objectAs<Recordset>();
        ASSERT_TRUE(fields);
        ASSERT_EQ(fields->fields().size(), 2);
        EXPECT_EQ(fields->fields().at(0).name, QStringLiteral("Name"));
        EXPECT_EQ(fields->fields().at(1).name, QStringLiteral("Size"));
        // A missing sheet and a missing file both reach the caller as GenericFailure.
        EXPECT_AUTOMATION_ERROR(
            window->GetExcelFields(workbook("columns.xls"), QStringLiteral("Nope"), QString()),
            error::GenericFailure);
        EXPECT_AUTOMATION_ERROR(window->GetExcelFields(dir.filePath(QStringLiteral("none.xls")),
                                                       QStringLiteral("Items"), QString()),
                                error::GenericFailure);
    });
}

} // namespace
