/*
 * Checks the panel that reads a whole import file against the field mapping, lists its faults,
 * shows the row of a chosen fault and saves the rejected rows. A test sets mapping, file and sheet
 * by showRows, opens the page and starts a run, which goes on while the event loop turns, so
 * results are read after waitForTheRun or waitForTheRow. File dialogs are answered from the queue
 * fileAnswers, which must be filled before the click that opens one. The faults and rejected rows
 * of the sample export are written down once and compared across file kinds.
 */
#include "gridfixture.h"
#include "scriptedchooser.h"
#include "templates/templatereader.h"
#include "window/importpreviewpage.h"

#include <QAbstractEventDispatcher>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <set>
#include <tuple>

using importcheck::Cause;
using R2OZAVurevuv::FileCheckPanel;
using Mark = R2OZAVurevuv::PreviewCell::Mark;

namespace {

// The item export of make_workbooks.py ("check.xls", "check.xlsx", "check.csv"): rows 2 to 10,
// row 2 and row 9 (a unit by its name) imported, each other row with one fault, row 4 also with
// a unit by its name.
const QStringList CheckHeader = {"Code", "Name", "Weight", "Decimals", "UseDate", "Batch", "Unit"};

// A fault cut down to what the tests compare, leaving out its message. The comparison and PrintTo
// let GoogleTest match whole lists and print readable entries when they differ.
struct ListedFault
{
    // The row of the sheet with the header as row 1, so data starts at 2. It is 0 for a fault of
    // the file as a whole.
    int row;
    Cause cause;
    QString fieldKey;
    // Counted from 0, so 1 is column B.
    int column;

    friend bool operator==(const ListedFault &, const ListedFault &) = default;
    friend void PrintTo(const ListedFault &fault, std::ostream *out)
    {
        *out << "row " << fault.row << " cause " << int(fault.cause) << " field "
             << fault.fieldKey.toStdString() << " column " << fault.column;
    }
};

// Sorted by row and then by column, as the panel lists them, and some tests pick entries by
// position. The two ResolvedByName entries are warnings. The seven others reject rows 3 to 8 and
// 10, while row 9 has just a warning and still passes.
const QList<ListedFault> ExpectedFaults = {
    {3, Cause::RequiredEmpty, "FName", 1},    {4, Cause::NotNumber, "FGrossWeight", 2},
    {4, Cause::ResolvedByName, "FUnitID", 6}, {5, Cause::OutOfRange, "FQtyDecimal", 3},
    {6, Cause::NotDate, "FUseDate", 4},       {7, Cause::NotBoolean, "FBatchManager", 5},
    {8, Cause::UnknownCode, "FUnitID", 6},    {9, Cause::ResolvedByName, "FUnitID", 6},
    {10, Cause::DuplicateKey, "FNumber", 0},
};

// The rejected rows of the export as read, with the reasons' first lines.
const QList<QStringList> RejectedRows = {
    {"A02", "", "1", "2", "2024-01-31", "1", "PCS"},
    {"A03", "Nut", "heavy", "2", "2024-01-31", "0", "个"},
    {"A04", "Pin", "1", "40000", "2024-01-31", "0", "PCS"},
    {"A05", "Key", "1", "2", "someday", "0", "PCS"},
    {"A06", "Ring", "1", "2", "2024-01-31", "maybe", "PCS"},
    {"A07", "Seal", "1", "2", "2024-01-31", "1", "打"},
    {"A01", "Bolt", "1.5", "2", "2024-01-31", "1", "PCS"},
};

// Adds to GridTest the item mapping, the steps of a user on the check page and the waits for work
// that ends later. Tests that open a file dialog must call useScriptedFiles first.
class FileCheckTest : public GridTest
{
protected:
    // Builds on field() and overwrites what the check looks at. The texts are decoded as UTF-8
    // because captions hold Chinese characters.
    static Row mapped(const char *key, const char *caption, const char *column, const char *valueType,
                      qint32 needSave = 0, const char *srcTable = "")
    {
        Row row = field(QString::fromUtf8(key), QString::fromUtf8(caption));
        row.mapping = QString::fromUtf8(column);
        row.valueType = QString::fromUtf8(valueType);
        row.needSave = needSave;
        row.srcTable = QString::fromUtf8(srcTable);
        return row;
    }

    static QList<Row> itemRows()
    {
        // Code and name are the required fields, which makes the empty name of row 3 a fault. The
        // unit alone has a source table, so its values are matched against base data: "个" resolves
        // to PCS by name and "打" is unknown.
        constexpr qint32 required = projectserver::row::Required;
        return {mapped("FNumber", "物料代码", "Code", "VARCHAR(80)", required),
                mapped("FName", "物料名称", "Name", "VARCHAR(80)", required),
                mapped("FGrossWeight", "毛重", "Weight", "Decimal(28,10)"),
                mapped("FQtyDecimal", "数量精度", "Decimals", "SMALLINT"),
                mapped("FUseDate", "启用日期", "UseDate", "DateTime"),
                mapped("FBatchManager", "是否采用业务批次管理", "Batch", "BIT"),
                mapped("FUnitID", "基本计量单位", "Unit", "INT", 0, "t_MeasureUnit")};
    }

    FileCheckPanel &panel() const { return window->pagPreview->check(); }

    void showPage()
    {
        // Going to tab 0 first makes the step to tab 2 a real change even when the page is already
        // open, as when a test calls this a second time after new rows.
        window->tabProject->setCurrentTab(0);
        window->tabProject->setCurrentTab(2);
    }

    void useScriptedFiles()
    {
        // The chooser gets pointers to the two members, so answers queued after this call are
        // still seen and requests can be read from the fixture.
        window->dlgSelFile->setChooser(std::make_unique<ScriptedChooser>(&fileAnswers, &fileRequests));
    }

    // A run is recognised by its cancel button. isHidden() tells whether the button itself was
    // hidden, whereas isVisible() would also turn false when another tab covers the page during a
    // run.
    bool running() const { return !panel().cancelButton()->isHidden(); }

    // Lets the event loop run until the check or save has ended.
    void waitForTheRun() const
    {
        // Returns at once if nothing runs. WaitForMoreEvents sleeps until an event arrives instead
        // of spinning.
        while (running())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

    // Lets the event loop run until the row of the chosen fault is shown.
    void waitForTheRow() const
    {
        // Ends as soon as the table has a row. A later choice in the same test therefore has to
        // empty the table first, or the wait would stop at the row shown before.
        while (panel().rowTable()->rowCount() == 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

    void checkWholeFile()
    {
        panel().checkButton()->click();
        waitForTheRun();
    }

    QList<ListedFault> listed() const
    {
        // Takes the list as filtered by the cause box, so its length changes with the chosen
        // cause.
        QList<ListedFault> faults;
        for (const importcheck::Fault &fault : panel().listedFaults())
            faults.append({fault.row, fault.cause, fault.fieldKey, fault.column});
        return faults;
    }

    // The line of the fault list of a row and cause; -1 for none.
    int lineOf(int row, Cause cause) const
    {
        // The search runs over the filtered faults, so the line found fits both the list widget
        // and chooseFault as long as the filter stays the same.
        const QList<importcheck::Fault> &faults = panel().listedFaults();
        for (int line = 0; line < faults.size(); ++line) {
            if (faults.at(line).row == row && faults.at(line).cause == cause)
                return line;
        }
        return -1;
    }

    QString listCell(int line, int column) const
    {
        // A table widget gives null for a cell without an item. That is read as empty text, so
        // callers can't tell it from an item with no text.
        const QTableWidgetItem *item = panel().faultList()->item(line, column);
        return item ? item->text() : QString();
    }

    // The rejected rows saved to `path` through the save button.
    void saveRejectedRows(const QString &path, bool applyNames)
    {
        // The path is queued and the box set before the click, because the click asks for the file
        // and starts the save.
        fileAnswers.push_back(path);
        panel().applyNamesBox()->setChecked(applyNames);
        panel().saveButton()->click();
        waitForTheRun();
    }

    // Starts the check of an export of 400,000 rows without fault, which takes a while.
    void startOnALargeExport()
    {
        const QString path = dir.filePath(QStringLiteral("large.csv"));
        QFile file(path);
        // A failed ASSERT leaves just this helper, so the callers assert that a run is on before
        // they go further.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(CheckHeader.join(u',').toUtf8() + '\n');
        // The number in the code keeps the keys unique, so no duplicate is reported. For 8 the
        // line is L8,Part 8,1,2,2024-01-31,1,PCS, with 8 % 7 = 1 as weight.
        for (int number = 0; number < 400000; ++number)
            file.write(
                QStringLiteral("L%1,Part %1,%2,2,2024-01-31,1,PCS\n").arg(number).arg(number % 7).toUtf8());
        // Closing writes out what is still buffered, so the file is complete before showRows names
        // it as the template.
        file.close();
        showRows(itemRows(), path, QStringLiteral("large"));
        showPage();
        // No wait here: the callers need the run still going.
        panel().checkButton()->click();
    }

    // Answers for the file dialogs, to be queued in the order in which the dialogs open.
    std::deque<std::optional<QString>> fileAnswers;
    // What the dialogs were asked for, so tests can check purpose and suffix.
    QList<controls::FileDialogRequest> fileRequests;
};

// A sample file and the sheet to check in it, both as UTF-8 text.
struct TemplateKind
{
    const char *file;
    const char *sheet;
};

// Names the parameter by its file in the test output, where GoogleTest would otherwise print the
// bytes of the struct.
void PrintTo(const TemplateKind &kind, std::ostream *out)
{
    *out << kind.file;
}

class FileCheckKindTest : public FileCheckTest, public ::testing::WithParamInterface<TemplateKind>
{
};

TEST_P(FileCheckKindTest, EachFaultIsCountedAndListedByRowColumnAndField)
{
    runModal([&] {
        showRows(itemRows(), workbook(GetParam().file), QString::fromUtf8(GetParam().sheet));
        showPage();
        // Before a check there are no rejected rows to save.
        EXPECT_FALSE(panel().saveButton()->isEnabled());
        checkWholeFile();
        // Rows 2 to 10 make nine. Rows 2 and 9 pass, and row 4 counts once among the seven with
        // errors while its unit also adds one of the two warnings.
        EXPECT_TRUE(panel().summaryText().startsWith(
            QStringLiteral("已读取 9 行：2 行无错误，7 行有错误，2 条警告。")))
            << panel().summaryText().toStdString();
        EXPECT_TRUE(panel().summaryText().contains(QStringLiteral("按名称取代码（2）")))
            << panel().summaryText().toStdString();
        EXPECT_EQ(listed(), ExpectedFaults);
        // Each as the user finds the cell: row, column letter and name, field.
        EXPECT_EQ(listCell(0, 0), QStringLiteral("3"));
        // Column 1 becomes the letter B, followed by the header text of the file.
        EXPECT_EQ(listCell(0, 1), QStringLiteral("B Name"));
        EXPECT_EQ(listCell(0, 2), QStringLiteral("物料名称"));
        EXPECT_EQ(listCell(0, 3), QStringLiteral("“物料名称”是必录项，不能为空。"));
        EXPECT_TRUE(panel().saveButton()->isEnabled());
    });
}

// One set of expectations has to hold for all three formats. A CSV file has no named sheets and
// goes by its base name, hence "check" in the last entry.
INSTANTIATE_TEST_SUITE_P(EveryTemplateKind, FileCheckKindTest,
                         ::testing::Values(TemplateKind{"check.xls", "Items"},
                                           TemplateKind{"check.xlsx", "Items"},
                                           TemplateKind{"check.csv", "check"}));

TEST_F(FileCheckTest, TheCauseBoxFiltersTheList)
{
    runModal([&] {
        showRows(itemRows(), workbook("check.xls"), QStringLiteral("Items"));
        showPage();
        checkWholeFile();
        QComboBox &causes = *panel().causeBox();
        EXPECT_EQ(causes.itemText(0), QStringLiteral("全部"));
        const int resolved = causes.findText(QStringLiteral("按名称取代码（2）"));
        // findText gives -1 for a missing entry and 0 is the entry for all causes, so just an
        // index above 0 is a filter.
        ASSERT_GT(resolved, 0);
        causes.setCurrentIndex(resolved);
        // The warnings of rows 4 and 9, still in list order.
        EXPECT_EQ(listed(), QList<ListedFault>({ExpectedFaults.at(2), ExpectedFaults.at(7)}));
        EXPECT_EQ(panel().faultList()->rowCount(), 2);
        causes.setCurrentIndex(causes.findText(QStringLiteral("不是数字（1）")));
        EXPECT_EQ(listed(), QList<ListedFault>({ExpectedFaults.at(1)}));
        causes.setCurrentIndex(0);
        EXPECT_EQ(listed(), ExpectedFaults);
    });
}

TEST_F(FileCheckTest, AChosenFaultShowsItsRowAsThePreviewDoes)
{
    runModal([&] {
        showRows(itemRows(), workbook("check.xlsx"), QStringLiteral("Items"));
        showPage();
        checkWholeFile();
        // Enter on the fault of row 4.
        const int line = lineOf(4, Cause::NotNumber);
        ASSERT_GE(line, 0);
        panel().faultList()->setFocus();
        // The fault has to be the current cell before the key press, since Return acts on the line
        // the list stands on.
        panel().faultList()->setCurrentCell(line, 0);
        QTest::keyClick(panel().faultList(), Qt::Key_Return);
        waitForTheRow();
        // The reference is kept for the whole test, as later choices fill the same table again.
        const R2OZAVurevuv::PreviewTable &row = *panel().rowTable();
        ASSERT_EQ(row.rowCount(), 1);
        EXPECT_EQ(panel().rowCaption(), QStringLiteral("第 4 行："));
        EXPECT_EQ(row.verticalHeaderItem(0)->text(), QStringLiteral("4"));
        EXPECT_EQ(row.columnCaption(2), QStringLiteral("毛重"));
        EXPECT_EQ(row.cellText(0, 0), QStringLiteral("A03"));
        EXPECT_EQ(row.cellText(0, 2), QStringLiteral("heavy"));
        EXPECT_EQ(row.cellMark(0, 2), Mark::Fault);
        EXPECT_EQ(row.cellTip(0, 2), QStringLiteral("“heavy”不是数字。"));
        // The unit by its name: the code it resolves to, amber.
        EXPECT_EQ(row.cellText(0, 6), QStringLiteral("PCS"));
        EXPECT_EQ(row.cellMark(0, 6), Mark::Warning);
        EXPECT_EQ(row.cellTip(0, 6), QStringLiteral("个 → PCS"));
        // A cell without a fault stays unmarked, even in a row that has an error and a warning.
        EXPECT_EQ(row.cellMark(0, 0), Mark::None);

        // A repeated key, which the row alone does not show, by a click.
        panel().chooseFault(lineOf(10, Cause::DuplicateKey));
        waitForTheRow();
        ASSERT_EQ(row.rowCount(), 1);
        EXPECT_EQ(row.verticalHeaderItem(0)->text(), QStringLiteral("10"));
        // The key A01 is valid in itself. The mark rests on what the whole-file check found in row
        // 2 and must be carried over to the row shown.
        EXPECT_EQ(row.cellMark(0, 0), Mark::Fault);
        EXPECT_EQ(row.cellTip(0, 0), QStringLiteral("导入关键字“A01”与第 2 行重复。"));

        // Chosen one after the other before the first is read: the last is shown.
        panel().chooseFault(lineOf(5, Cause::OutOfRange));
        // No events are handled between the two choices, so the second one arrives while the row
        // of the first is still due. Its result must not be shown in place of row 6.
        panel().chooseFault(lineOf(6, Cause::NotDate));
        waitForTheRow();
        EXPECT_EQ(panel().rowCaption(), QStringLiteral("第 6 行："));
        EXPECT_EQ(row.cellMark(0, 4), Mark::Fault);
    });
}

TEST_F(FileCheckTest, ThePreviewMarksTheCellsTheWholeFileCheckFinds)
{
    runModal([&] {
        showRows(itemRows(), workbook("check.csv"), QStringLiteral("check"));
        showPage();
        checkWholeFile();
        // Sheet row, field and mark of a cell. Sets make the comparison independent of the order
        // in which the two sides are walked.
        std::set<std::tuple<int, int, int>> found;
        const QStringList keys = {"FNumber",  "FName",         "FGrossWeight", "FQtyDecimal",
                                  "FUseDate", "FBatchManager", "FUnitID",      "FHelpCode"};
        for (const importcheck::Fault &fault : panel().listedFaults()) {
            // Faults with row 0 concern the file and have no cell in the preview to compare with.
            if (fault.row > 0)
                found.insert({fault.row, fault.field,
                              int(importcheck::isWarning(fault.cause) ? Mark::Warning : Mark::Fault)});
        }
        const R2OZAVurevuv::PreviewTable &preview = window->pagPreview->table();
        ASSERT_EQ(preview.rowCount(), 9);
        std::set<std::tuple<int, int, int>> marked;
        for (int line = 0; line < preview.rowCount(); ++line) {
            // The line header holds the row number of the sheet, which is what a fault carries.
            // The line index starts at 0 for row 2 and would not match.
            const int row = preview.verticalHeaderItem(line)->text().toInt();
            for (int column = 0; column < preview.columnCount(); ++column) {
                if (preview.cellMark(line, column) != Mark::None)
                    marked.insert({row, column, int(preview.cellMark(line, column))});
            }
        }
        EXPECT_EQ(marked, found);
        // Two empty sets would also be equal, so the count is checked too: seven faults and two
        // warnings, each in a cell of its own.
        EXPECT_EQ(marked.size(), 9);
    });
}

TEST_F(FileCheckTest, ABomCheckFindsTheCycleAndTheUnknownChild)
{
    // Set before showRows, so that the rows are shown for a project of this type.
    projectType = 1;
    runModal([&] {
        showRows({mapped("FItemID", "父项物料代码", "Parent", "VARCHAR(80)"),
                  mapped("FChildItemID", "子项物料代码", "Child", "VARCHAR(80)", 0),
                  mapped("FChildAuxQty", "用量", "Qty", "Decimal(28,10)")},
                 workbook("check.xls"), QStringLiteral("BOM"));
        showPage();
        checkWholeFile();
        // The unknown child in row 3 is the one warning and leaves its row without error. The two
        // rows with errors are 4 and 5, which form the cycle.
        EXPECT_TRUE(panel().summaryText().startsWith(
            QStringLiteral("已读取 4 行：2 行无错误，2 行有错误，1 条警告。")))
            << panel().summaryText().toStdString();
        const QList<ListedFault> faults = listed();
        ASSERT_EQ(faults.size(), 3);
        EXPECT_EQ(faults.at(0), (ListedFault{3, Cause::UnknownChild, "FChildItemID", 1}));
        EXPECT_EQ(faults.at(1).cause, Cause::Cycle);
        EXPECT_EQ(faults.at(2).cause, Cause::Cycle);
        // The cycle is reported in both of its rows, in row order.
        EXPECT_EQ(QList<int>({faults.at(1).row, faults.at(2).row}), QList<int>({4, 5}));
    });
}

TEST_F(FileCheckTest, EscapeCancelsARunOnALargeFileAndTheWindowGoesOn)
{
    runModal([&] {
        startOnALargeExport();
        ASSERT_TRUE(running());
        // Under way: the read has told how far it came.
        while (running() && panel().progressBar()->value() == 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // The loop above also ends when the run is over. This stops the test in that case, since
        // Escape would have nothing left to cancel.
        ASSERT_TRUE(running());
        // The window takes input meanwhile.
        window->tabProject->setCurrentTab(1);
        // Leaving the page and coming back must not end the run.
        window->tabProject->setCurrentTab(2);
        EXPECT_TRUE(running());
        QTest::keyClick(panel().cancelButton(), Qt::Key_Escape);
        waitForTheRun();
        EXPECT_TRUE(panel().summaryText().startsWith(QStringLiteral("检查已取消。")))
            << panel().summaryText().toStdString();
        // A cancelled check gives no rejected rows to save, yet a new check can be started.
        EXPECT_FALSE(panel().saveButton()->isEnabled());
        EXPECT_TRUE(panel().checkButton()->isEnabled());

        // Another check runs to its end.
        useScriptedFiles();
        // The answer has to wait in the queue before the button is pressed. Choosing the file
        // starts the check by itself, without the check button.
        fileAnswers.push_back(workbook("check.csv"));
        panel().chooseFileButton()->click();
        waitForTheRun();
        EXPECT_TRUE(panel().summaryText().startsWith(QStringLiteral("已读取 9 行：")))
            << panel().summaryText().toStdString();
    });
}

TEST_F(FileCheckTest, ClosingTheWindowDuringARunStopsIt)
{
    runModal([&] {
        startOnALargeExport();
        ASSERT_TRUE(running());
    });
    // Read after runModal has returned and without handling more events here, so the run must have
    // been stopped as part of closing.
    EXPECT_FALSE(running());
}

TEST_F(FileCheckTest, AChangeOfTheEditStateStopsARunFirst)
{
    runModal([&] {
        startOnALargeExport();
        ASSERT_TRUE(running());
        // The state is just set here, and editUI then applies it to the window.
        WindowProbe::setEditState(*window, QStringLiteral("MODIFY"));
        WindowProbe::editUI(*window);
        // The test handles no events in between, so the run has to be over when editUI returns.
        EXPECT_FALSE(running());
        EXPECT_TRUE(panel().summaryText().startsWith(QStringLiteral("检查已取消。")))
            << panel().summaryText().toStdString();
    });
}

TEST_F(FileCheckTest, AnotherFileIsCheckedWithTheSameMappingOnTheSheetThePickedOrOnly)
{
    runModal([&] {
        showRows(itemRows(), workbook("check.xls"), QStringLiteral("Items"));
        showPage();
        useScriptedFiles();
        // The only sheet of a CSV file.
        fileAnswers.push_back(workbook("check.csv"));
        panel().chooseFileButton()->click();
        waitForTheRun();
        ASSERT_EQ(fileRequests.size(), 1);
        EXPECT_EQ(fileRequests.first().purpose, controls::FileDialogRequest::Purpose::Open);
        EXPECT_TRUE(panel().sourceText().contains(QStringLiteral("工作表“check”")))
            << panel().sourceText().toStdString();
        EXPECT_EQ(listed(), ExpectedFaults);

        // Two sheets, neither the project's: the user picks one.
        fileAnswers.push_back(workbook("sheets.xls"));
        panel().chooseFileButton()->click();
        // With two sheets and none named like the project's, no run may start before the user has
        // picked one.
        EXPECT_FALSE(running());
        ASSERT_FALSE(panel().sheetBox()->isHidden());
        EXPECT_EQ(panel().sheetBox()->count(), 2);
        // The faults of the file checked before are gone as soon as another file is chosen, so
        // they can't be taken for those of the new one.
        EXPECT_TRUE(panel().faultList()->rowCount() == 0);
        panel().sheetBox()->setCurrentText(QStringLiteral("Export"));
        checkWholeFile();
        EXPECT_EQ(listed(), ExpectedFaults);
        // Still offered, for another sheet of the file.
        EXPECT_FALSE(panel().sheetBox()->isHidden());
        EXPECT_EQ(panel().pickedSheet(), QStringLiteral("Export"));

        // Cancelled: the file checked stays.
        panel().chooseFileButton()->click();
        // No answer was queued for this click, which stands for a user who closes the dialog
        // without choosing.
        EXPECT_EQ(listed(), ExpectedFaults);

        // A sheet without the mapped columns: the file's faults first, with no row or column.
        fileAnswers.push_back(workbook("preview.xls"));
        panel().chooseFileButton()->click();
        waitForTheRun();
        const QList<ListedFault> faults = listed();
        // Guards the five reads below against a shorter list.
        ASSERT_GE(faults.size(), 5);
        for (int line = 0; line < 5; ++line) {
            EXPECT_EQ(faults.at(line).row, 0);
            EXPECT_EQ(faults.at(line).cause, Cause::MissingColumn);
        }
        // Row 0 and the missing column are shown as empty cells, not as numbers.
        EXPECT_EQ(listCell(0, 0), QString());
        EXPECT_EQ(listCell(0, 1), QString());
        // Faults of the file name the field and the mapped column, as there is no cell to point
        // to.
        EXPECT_EQ(listCell(0, 2), QStringLiteral("毛重"));
        EXPECT_EQ(listCell(0, 3), QStringLiteral("映射的列“Weight”在工作表中不存在（字段“毛重”）。"));
    });
}

TEST_F(FileCheckTest, ADamagedFileIsSaidAndNothingIsListed)
{
    const QString damaged = dir.filePath(QStringLiteral("damaged.xlsx"));
    {
        // The inner block closes the file at its end, so the bytes are on disk before anything
        // reads them.
        QFile file(damaged);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The four leading bytes are the signature of a ZIP entry, the container of xlsx. The file
        // looks right at its start and fails when its content is read.
        file.write("PK\x03\x04 not a workbook at all");
    }
    runModal([&] {
        showRows(itemRows(), workbook("check.xls"), QStringLiteral("Items"));
        showPage();
        checkWholeFile();
        // Makes sure there are faults in the list, so that finding it empty later shows that it
        // was cleared.
        ASSERT_FALSE(panel().listedFaults().isEmpty());
        useScriptedFiles();
        fileAnswers.push_back(damaged);
        panel().chooseFileButton()->click();
        waitForTheRun();
        EXPECT_TRUE(panel().summaryText().startsWith(QStringLiteral("无法检查文件：")));
        // A text longer than the prefix means that a reason follows it.
        EXPECT_GT(panel().summaryText().size(), QStringLiteral("无法检查文件：").size());
        EXPECT_TRUE(panel().listedFaults().isEmpty());
        EXPECT_FALSE(panel().saveButton()->isEnabled());

        // The project's own template damaged after it was shown.
        const QString copy = dir.filePath(QStringLiteral("copy.xls"));
        // The same bytes under an .xls name serve as the project's template, so the failure is met
        // by the check button this time and not by the choice of a file.
        ASSERT_TRUE(QFile::copy(damaged, copy));
        showRows(itemRows(), copy, QStringLiteral("Items"));
        showPage();
        checkWholeFile();
        EXPECT_TRUE(panel().summaryText().startsWith(QStringLiteral("无法检查文件：")))
            << panel().summaryText().toStdString();
        // The button must be usable again after a failure, so the user can repeat the check.
        EXPECT_TRUE(panel().checkButton()->isEnabled());
    });
}

// A file to save to, the sheet to read it back from and whether names are replaced by their codes.
struct SavedKind
{
    const char *file;
    const char *sheet; // as the saved file is read back
    // When set, a value found by its name is saved as the code, "个" as PCS.
    bool applyNames;
};

// Tells the runs apart by file name and adds a remark for those with codes applied.
void PrintTo(const SavedKind &kind, std::ostream *out)
{
    *out << kind.file << (kind.applyNames ? " with the codes of names" : "");
}

class RejectedRowsTest : public FileCheckTest, public ::testing::WithParamInterface<SavedKind>
{
};

TEST_P(RejectedRowsTest, TheRejectedRowsAreSavedWithTheirReasons)
{
    const QString target = dir.filePath(QString::fromUtf8(GetParam().file));
    runModal([&] {
        showRows(itemRows(), workbook("check.xls"), QStringLiteral("Items"));
        showPage();
        checkWholeFile();
        useScriptedFiles();
        // Drops messages from the steps before, so the one counted below comes from the save.
        messages.clear();
        // A filter is set on purpose: it must not narrow what is saved, still seven rows, and must
        // be as it was afterwards.
        panel().causeBox()->setCurrentIndex(1);
        saveRejectedRows(target, GetParam().applyNames);
        // What the check found stays shown as it was.
        EXPECT_EQ(panel().causeBox()->currentIndex(), 1);
        EXPECT_TRUE(panel().summaryText().startsWith(QStringLiteral("已读取 9 行：")));
        ASSERT_EQ(fileRequests.size(), 1);
        EXPECT_EQ(fileRequests.first().purpose, controls::FileDialogRequest::Purpose::Save);
        EXPECT_EQ(fileRequests.first().defaultSuffix, QStringLiteral("xlsx"));
        ASSERT_EQ(messages.size(), 1);
        // The message shows the path with the separators of the platform, so the expected text is
        // converted in the same way.
        EXPECT_EQ(messages.first(),
                  QStringLiteral("已将 7 行被拒绝的行保存到“%1”。").arg(QDir::toNativeSeparators(target)));
    });
    const QString sheet = QString::fromUtf8(GetParam().sheet);
    // The header of the source is kept and one column for the reasons is added at the end.
    EXPECT_EQ(templates::headerNames(target, sheet), CheckHeader + QStringList{QStringLiteral("错误原因")});
    // The limit of 100 lies well above the seven rows, so surplus rows would show in the size
    // check.
    const QList<QStringList> saved = templates::dataRows(target, sheet, 100);
    ASSERT_EQ(saved.size(), RejectedRows.size());
    for (int line = 0; line < saved.size(); ++line) {
        SCOPED_TRACE(line);
        QStringList expected = RejectedRows.at(line);
        // Just the unit of A03 was found by its name. The unknown unit "打" of A07 has no code and
        // is expected unchanged in both cases.
        if (GetParam().applyNames && expected.at(6) == u"个")
            expected[6] = QStringLiteral("PCS");
        EXPECT_EQ(saved.at(line).mid(0, 7), expected);
        // Position 7 is the added column. value() gives an empty string for a row that is too
        // short, so that fails here as well instead of reading past the end.
        EXPECT_FALSE(saved.at(line).value(7).isEmpty());
    }
    // One line for each fault of the row, led by its column letter: C for position 2 and G for
    // position 6. The warning is listed too, whether or not its code was applied.
    EXPECT_EQ(saved.at(1).value(7), QStringLiteral("C：“heavy”不是数字。\nG：个 → PCS"));
}

// Both formats are saved with and without codes. The xlsx files are read back from a sheet with
// the source's name, Items, the CSV files by their own base name.
INSTANTIATE_TEST_SUITE_P(EveryKind, RejectedRowsTest,
                         ::testing::Values(SavedKind{"rejected.xlsx", "Items", false},
                                           SavedKind{"rejected.csv", "rejected", false},
                                           SavedKind{"named.xlsx", "Items", true},
                                           SavedKind{"named.csv", "named", true}));

} // namespace
