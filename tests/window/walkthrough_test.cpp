/*
 * Runs the project window through whole user journeys and saves a picture at the steps worth
 * showing. Each case hands one lambda to runModal, and the lambda clicks, fills in fields and
 * checks results while the window is up. The steps lean on each other: the template path opens the
 * way to the mapping page, the mapping feeds the preview, and the save comes last. Grid rows are
 * found by caption through rowOf, so the cases do not depend on the order of the fields.
 */
#include "editingfixture.h"
#include "suite/resourcefolders.h"
#include "window/importpreviewpage.h"

#include <QCoreApplication>
#include <QDir>
#include <QPushButton>
#include <QTableView>

using namespace automation;

namespace {

// The walks through the window that README's "Using the window" describes, in English, with a
// screenshot of each step in screenshots/ of the build folder: a BOM project made from the demo
// BOM workbook, its columns mapped and a default picked, saved, then refused by the field-map
// check for a scrap of 100; an item project made from the demo PDM export, its columns
// matched automatically, previewed and saved; and the demo item export checked as a whole.
class WalkthroughTest : public EditingTest
{
protected:
    // GoogleTest constructs the fixture before it calls SetUp, so the language is already chosen
    // when the base fixture sets up. The English message texts expected below rest on it.
    WalkthroughTest() { language = "en"; }

    // mkpath also succeeds when the folder exists, so each call may repeat it. grab renders the
    // widget itself, so other windows on the screen do not matter. A failed ASSERT here ends this
    // helper but not the case that called it.
    void shoot(const char *name)
    {
        ASSERT_TRUE(QDir().mkpath(QStringLiteral(PDM_SCREENSHOT_DIR)));
        EXPECT_TRUE(window->grab().save(QStringLiteral(PDM_SCREENSHOT_DIR "/") + QLatin1String(name)));
    }

    // Gives the number of the first row whose caption ends with the text, so anything put before
    // the caption does no harm. The first match counts where one caption is the tail of another,
    // as 单位 is of 子项单位.
    int rowOf(const QString &caption) const
    {
        for (int row = 1; row <= window->vsMap->maxRows(); ++row) {
            if (window->vsMap->cellText(1, row).endsWith(caption))
                return row;
        }
        // Row 0 holds the headings, so it can stand for "not found". Callers check for it before
        // writing, as a write to row 0 would hit the heading.
        return 0;
    }
};

TEST_F(WalkthroughTest, ABomProjectFromTheDemoWorkbookMappedSavedAndChecked)
{
    const QString bomWorkbook = dir.filePath(QStringLiteral("PDM导出/电机BOM.xls"));
    // A failed ASSERT inside the lambda returns from the lambda alone, not from the test body.
    runModal([&] {
        window->show();
        click("New");
        window->cboType->setListIndex(1);
        window->txtName->setText(QStringLiteral("BOM - motors"));
        window->txtDesc->setText(QStringLiteral("Motor BOMs exported from the PDM system"));
        // Without a template the mapping page is unavailable, so the path has to be set before
        // page 1 is opened.
        window->txtTemplate->setText(bomWorkbook);
        shoot("walkthrough-1-properties.png");

        window->tabProject->setCurrentTab(1);
        window->cboSource->setText(QStringLiteral("BOM"));
        const int parent = rowOf(QStringLiteral("父项物料代码"));
        const int child = rowOf(QStringLiteral("子项物料代码"));
        const int quantity = rowOf(QStringLiteral("用量"));
        ASSERT_GT(parent, 0);
        ASSERT_GT(child, 0);
        ASSERT_GT(quantity, 0);
        // Column 2 holds the PDM column a field is read from, column 3 its default value and
        // column 4 the description of that default.
        window->vsMap->setCellText(2, parent, QStringLiteral("父项编码"));
        window->vsMap->setCellText(2, child, QStringLiteral("子项编码"));
        window->vsMap->setCellText(2, quantity, QStringLiteral("用量"));
        const int group = rowOf(QStringLiteral("BOM组别"));
        ASSERT_GT(group, 0);
        window->vsMap->setCellText(3, group, QStringLiteral("01.01"));
        // Emitted by hand to play the part of a pick from the cell's list. The description this
        // should bring to column 4 is checked after the picture.
        Q_EMIT window->vsMap->comboSelChange(3, group);
        // Looks up all six rows before any of them is written, and names the missing caption when
        // one is not there. The writes below use rowOf unchecked.
        for (const char *key : {"数量", "成品率(%)", "单位", "使用状态", "子项单位", "子项类型"}) {
            const int row = rowOf(QString::fromUtf8(key));
            ASSERT_GT(row, 0) << key;
        }
        window->vsMap->setCellText(3, rowOf(QStringLiteral("数量")), QStringLiteral("1"));
        window->vsMap->setCellText(3, rowOf(QStringLiteral("成品率(%)")), QStringLiteral("100"));
        window->vsMap->setCellText(3, rowOf(QStringLiteral("单位")), QStringLiteral("01"));
        window->vsMap->setCellText(3, rowOf(QStringLiteral("使用状态")), QStringLiteral("SY"));
        window->vsMap->setCellText(3, rowOf(QStringLiteral("子项单位")), QStringLiteral("01"));
        window->vsMap->setCellText(3, rowOf(QStringLiteral("子项类型")), QStringLiteral("PT"));
        // The default-value cell of the BOM group entered, its list open.
        window->vsMap->view()->scrollTo(window->vsMap->view()->model()->index(group - 1, 2));
        // The grid counts from 1 and the view's model from 0, so grid cell (3, group) is
        // index(group - 1, 2) in the scroll above. The row made active is a neighbour of the
        // group: row 4 for a group in row 5, but row 2 for a group in row 1, because row 0 is the
        // heading.
        window->vsMap->setActiveCell(3, group - 1 > 0 ? group - 1 : group + 1);
        window->vsMap->view()->setFocus();
        shoot("walkthrough-2-mapping.png");
        EXPECT_EQ(window->vsMap->cellText(4, group), QStringLiteral("电机类"));

        click("SaveBar");
        ASSERT_EQ(state(), QStringLiteral("OK"));
        ASSERT_GT(idOf(QStringLiteral("BOM - motors")), 3);
        shoot("walkthrough-3-saved.png");

        click("Modify");
        const int scrap = rowOf(QStringLiteral("损耗率(%)"));
        ASSERT_GT(scrap, 0);
        // A scrap of 100 lies just past the limit of 99.99 that the message names. The save must
        // then leave the window in MODIFY with one fault listed.
        window->vsMap->setCellText(3, scrap, QStringLiteral("100"));
        click("SaveBar");
        EXPECT_EQ(state(), QStringLiteral("MODIFY"));
        // Has to be an ASSERT, since first() on an empty list is not allowed.
        ASSERT_EQ(listed.size(), 1);
        EXPECT_TRUE(listed.first().contains(QStringLiteral("99.99")));
        shoot("walkthrough-4-refused.png");
    });
}

TEST_F(WalkthroughTest, AnItemProjectFromThePdmExportMatchedAutomaticallyAndPreviewed)
{
    const QString exportWorkbook = suite::ResourceFolders::templates() + QStringLiteral("/PDM物料导出.xlsx");
    runModal([&] {
        window->show();
        click("New");
        window->txtName->setText(QStringLiteral("Items - motor parts"));
        window->txtDesc->setText(QStringLiteral("Motor parts exported from the PDM system"));
        window->txtTemplate->setText(exportWorkbook);
        window->tabProject->setCurrentTab(1);
        window->cboSource->setText(QStringLiteral("物料导出"));
        // One grid row for each field. The preview below has the same 30 as its columns.
        ASSERT_EQ(window->vsMap->maxRows(), 30);

        // Emptied so that the count of one covers what the matching itself reports and nothing
        // shown earlier.
        messages.clear();
        click("AutoMatch");
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages.first(), QStringLiteral("The PDM data column of 21 fields was matched."));
        // The heading found has a blank inside it and the next one is written in full-width
        // letters, so an exact comparison with the captions would miss both.
        EXPECT_EQ(window->vsMap->cellText(2, rowOf(QStringLiteral("物料代码"))), QStringLiteral("物料 代码"));
        EXPECT_EQ(window->vsMap->cellText(2, rowOf(QStringLiteral("数量精度"))),
                  QStringLiteral("ＦＱｔｙＤｅｃｉｍａｌ"));
        // The field left unmatched stays empty, which is why it gets a default by hand further
        // down.
        EXPECT_TRUE(window->vsMap->cellText(2, rowOf(QStringLiteral("物料分组"))).isEmpty());
        window->vsMap->view()->setFocus();
        shoot("walkthrough-5-automatch.png");

        // The rest by hand: the item group as a default.
        const int group = rowOf(QStringLiteral("物料分组"));
        window->vsMap->setCellText(3, group, QStringLiteral("2.01"));
        Q_EMIT window->vsMap->comboSelChange(3, group);

        window->tabProject->setCurrentTab(2);
        const R2OZAVurevuv::ImportPreviewPage &preview = *window->pagPreview;
        // These counts are asserted first because the cells read below depend on them. Preview
        // lines and columns count from 0, unlike the rows of the mapping grid.
        ASSERT_EQ(preview.lineCount(), 20);
        ASSERT_EQ(preview.columnCount(), 30);
        EXPECT_EQ(preview.cellText(0, 0), QStringLiteral("2.01.0001"));
        // The part whose name the export lost, and the weight not given yet.
        EXPECT_TRUE(preview.cellMarked(16, 1));
        // The line before it has no mark in the same column, so the mark belongs to one cell and
        // not to the whole column.
        EXPECT_FALSE(preview.cellMarked(15, 1));
        shoot("walkthrough-6-preview.png");

        click("SaveBar");
        EXPECT_EQ(state(), QStringLiteral("OK"));
        EXPECT_GT(idOf(QStringLiteral("Items - motor parts")), 3);
    });
}

TEST_F(WalkthroughTest, TheDemoItemExportCheckedAsAWhole)
{
    runModal([&] {
        window->show();
        window->resize(1280, 820);
        const qint32 items = idOf(QStringLiteral("物料导入-标准件"));
        ASSERT_GT(items, 0);
        clickNode(items);
        window->tabProject->setCurrentTab(2);
        R2OZAVurevuv::FileCheckPanel &check = window->pagPreview->check();
        check.checkButton()->click();
        // The cancel button shows while the check is running, so its going away marks the end.
        // WaitForMoreEvents sleeps until something arrives instead of spinning.
        while (!check.cancelButton()->isHidden())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // Rows with and without faults add up to the rows read, 11 + 3 = 14. The warning is
        // counted apart from that sum.
        EXPECT_TRUE(check.summaryText().startsWith(
            QStringLiteral("Rows read: 14; without fault: 11; with faults: 3; warnings: 1.")))
            << check.summaryText().toStdString();
        ASSERT_FALSE(check.listedFaults().isEmpty());
        // The weight that is no number.
        check.chooseFault(1);
        // The rows of the chosen fault may come in later through the event loop, so the table is
        // awaited until it has at least one.
        while (check.rowTable()->rowCount() == 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        check.faultList()->setFocus();
        // Lets the change of focus and other waiting events take effect before the picture is
        // taken.
        QCoreApplication::processEvents();
        shoot("check-whole-file.png");
    });
}

} // namespace
