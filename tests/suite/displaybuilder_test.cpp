/*
 * Checks the message-list builder, from the titles, widths and lines put into it to the window
 * that shows them. Most tests drive it by member name, as a script would, and read the modal
 * window from a hook set before Show; the splitting and cutting rules are read from the builder's
 * content without a window. The window is copied into a plain ShownList, so the checks can run
 * after it has closed. A builder without lines shows no window, so each test that expects one adds
 * a line first.
 */
#include "automation/conversions.h"
#include "automation/registry.h"
#include "controls/twips.h"
#include "modalwindow.h"
#include "suite/displaybuilder.h"
#include "suite/messagelist.h"
#include "suite/messagelistdialog.h"
#include "suitetestsupport.h"
#include "testsupport.h"

#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>

using namespace automation;
using suite::DispBuilder;
using suite::MessageList;
using suite::MessageListDialog;

namespace {

// What the message-list window showed.
struct ShownList
{
    // Becomes true in readList() alone, so a default ShownList means that no message list came up.
    bool shown = false;
    bool modal = false;
    QString title;
    QStringList titles;
    QList<int> widths;
    QList<QStringList> rows;
};

ShownList readList(const MessageListDialog &dialog)
{
    const MessageList *list = dialog.list();
    // Everything is copied out of the widgets, since the caller compares it when the dialog may be
    // gone.
    ShownList shown{true, dialog.isModal(), dialog.windowTitle(), {}, {}, {}};
    for (int column = 0; column < list->columnCount(); ++column) {
        shown.titles.append(list->headerItem()->text(column));
        shown.widths.append(list->columnWidth(column));
    }
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < list->columnCount(); ++column)
            cells.append(list->topLevelItem(row)->text(column));
        shown.rows.append(cells);
    }
    return shown;
}

// Shows the builder modally and reads the window that comes up.
ShownList showModal(const ObjectPtr &builder)
{
    // The hook must be in place before Show is called, because a modal window holds up this thread
    // until it closes. A modal window of another type leaves `shown` at its defaults.
    ShownList shown;
    whenModalShown([&shown](QWidget *modal) {
        if (const auto *dialog = dynamic_cast<MessageListDialog *>(modal))
            shown = readList(*dialog);
    });
    builder->call(QStringLiteral("Show"), {1});
    return shown;
}

// Fixes what the results depend on besides the builder: 15 twips to the pixel, so that widths
// convert the same on each screen, and the host language, which picks the window title.
class DispBuilderTest : public ::testing::Test
{
protected:
    ObjectPtr builder = CreateObject(QStringLiteral("W2Displayer.DispBuilder"));
    controls::TwipsPerPixelScope scale{15, 15};
    ScopedHostLanguage language{QStringLiteral("chs")};
};

TEST_F(DispBuilderTest, ShowsTheTitlesWidthsAndLinesInTheOrderAdded)
{
    builder->put(QStringLiteral("Cols"), 2);
    builder->put(QStringLiteral("Titles"), QStringLiteral("序号|提示信息|"));
    // Columns count from 1 and widths are given in twips: 900 / 15 makes the 60 pixels expected
    // below, and 4500 / 15 the 300.
    builder->call(QStringLiteral("SetColWidth"), {1, 900});
    builder->call(QStringLiteral("SetColWidth"), {2, 4500});
    builder->call(QStringLiteral("Add"), {QStringLiteral("|1|第 1 行 物料编码为空")});
    // With two columns, the bar after the second cell has begun is text, so "a|b" stays together.
    builder->call(QStringLiteral("Add"), {QStringLiteral("|2|第 2 行 a|b")});
    builder->call(QStringLiteral("Add"), {QStringLiteral("|3|")});
    EXPECT_EQ(CLng(builder->get(QStringLiteral("Cols"))), 2);
    EXPECT_EQ(CStr(builder->get(QStringLiteral("Titles"))), QStringLiteral("序号|提示信息|"));

    // The window must show the titles without the closing bar, although the property read above
    // gives it back as it was set.
    const ShownList shown = showModal(builder);
    ASSERT_TRUE(shown.shown);
    EXPECT_TRUE(shown.modal);
    EXPECT_EQ(shown.title, QStringLiteral("Tessaly提示"));
    EXPECT_EQ(shown.titles, (QStringList{QStringLiteral("序号"), QStringLiteral("提示信息")}));
    EXPECT_EQ(shown.widths, (QList<int>{60, 300}));
    const QList<QStringList> expected = {
        {QStringLiteral("1"), QStringLiteral("第 1 行 物料编码为空")},
        {QStringLiteral("2"), QStringLiteral("第 2 行 a|b")},
        {QStringLiteral("3"), QString()},
    };
    EXPECT_EQ(shown.rows, expected);
}

// `shown` is what both the Caption property and the window title must give for that language and
// caption.
struct CaptionCase
{
    const char *language;
    const char *caption;
    const char *shown;
};

TEST_F(DispBuilderTest, TitlesTheWindowWithTheLocalizedMessageTitleUnlessACaptionIsGiven)
{
    const QList<CaptionCase> cases = {
        {"chs", "", "Tessaly提示"},
        {"en", "", "Tessaly Message"},
        {"en", "物料检查结果", "物料检查结果"},
    };
    // One line is enough for all cases: the builder keeps it after Show, so each pass brings up a
    // window again.
    builder->call(QStringLiteral("Add"), {QStringLiteral("|行")});
    for (const CaptionCase &c : cases) {
        SCOPED_TRACE(c.shown);
        // Replaces the fixture's language for this pass.
        ScopedHostLanguage caseLanguage(QString::fromLatin1(c.language));
        builder->put(QStringLiteral("Caption"), QString::fromUtf8(c.caption));
        EXPECT_EQ(CStr(builder->get(QStringLiteral("Caption"))), QString::fromUtf8(c.shown));
        EXPECT_EQ(showModal(builder).title, QString::fromUtf8(c.shown));
    }
}

// `shownTitles` and `cells` are what the builder's content must hold after one row is added.
struct RowCase
{
    qint32 columns;
    const char *titles;
    const char *row;
    QStringList shownTitles;
    QStringList cells;
};

TEST_F(DispBuilderTest, SplitsTitlesAndRowsIntoTheColumns)
{
    // The bar at a row's start and the one at the titles' end may be left out: "A|B" with "a|b"
    // gives the same as "A|B|" with "|a|b". Surplus titles are dropped, while surplus row text
    // stays in the last cell: two columns turn "|a|b|c" into "a" and "b|c". Missing titles are
    // filled up with empty ones, but a short row is not: three columns with "|a" give three titles
    // and one cell.
    const QList<RowCase> cases = {
        {1, "提示信息|", "|a|b", {"提示信息"}, {"a|b"}},   {2, "A|B|", "|a|b", {"A", "B"}, {"a", "b"}},
        {2, "A|B", "a|b", {"A", "B"}, {"a", "b"}},         {3, "A|", "|a", {"A", "", ""}, {"a"}},
        {2, "A|B|C|", "|a|b|c", {"A", "B"}, {"a", "b|c"}}, {1, "", "", {""}, {""}},
    };
    for (const RowCase &c : cases) {
        SCOPED_TRACE(c.row);
        // A new builder for each case, so that the content holds exactly one row.
        DispBuilder fresh;
        fresh.setColumns(c.columns);
        fresh.setTitles(QString::fromUtf8(c.titles));
        fresh.add(QString::fromUtf8(c.row));
        const suite::MessageListContent content = fresh.content();
        EXPECT_EQ(content.titles, c.shownTitles);
        ASSERT_EQ(content.rows.size(), 1);
        EXPECT_EQ(content.rows.first(), c.cells);
    }
}

TEST_F(DispBuilderTest, ShowsALongLineWholeInAColumnAsWideAsItsText)
{
    // Repeated until it is far wider than a usual window, so a column of ordinary width would fail
    // the check.
    const QString longLine = QStringLiteral("第 7 行 模板字段“物料描述”的取值超出长度；").repeated(120);
    builder->call(QStringLiteral("Add"), {u'|' + longLine});
    ShownList shown;
    int textWidth = 0;
    whenModalShown([&](QWidget *modal) {
        const auto *dialog = dynamic_cast<MessageListDialog *>(modal);
        if (!dialog)
            return;
        shown = readList(*dialog);
        // Measured in the hook with the list's own font, while the dialog still exists. The column
        // may be wider than the text but not narrower.
        textWidth = dialog->list()->fontMetrics().horizontalAdvance(longLine);
    });
    builder->call(QStringLiteral("Show"), {1});
    ASSERT_EQ(shown.rows.size(), 1);
    EXPECT_EQ(shown.rows.first(), QStringList{longLine});
    EXPECT_GE(shown.widths.first(), textWidth);
}

TEST_F(DispBuilderTest, KeepsAtMostTheLineBoundAndSaysHowManyMoreThereWere)
{
    // Adds five lines more than the builder keeps.
    for (qsizetype i = 0; i < DispBuilder::maxLines + 5; ++i)
        builder->call(QStringLiteral("Add"), {QStringLiteral("|第 %1 行").arg(i + 1)});
    const ShownList shown = showModal(builder);
    // The extra row is the notice about the five lines left out. The lines kept are the first
    // ones: row maxLines - 1 still holds line number maxLines, and the notice follows it.
    ASSERT_EQ(shown.rows.size(), DispBuilder::maxLines + 1);
    EXPECT_EQ(shown.rows.first(), QStringList{QStringLiteral("第 1 行")});
    EXPECT_EQ(shown.rows.at(DispBuilder::maxLines - 1),
              QStringList{QStringLiteral("第 %1 行").arg(DispBuilder::maxLines)});
    EXPECT_TRUE(shown.rows.last().first().contains(QStringLiteral(" 5 more lines")));
}

TEST_F(DispBuilderTest, CutsALineAfterTheLengthBound)
{
    DispBuilder fresh;
    // The text is ten characters longer than the bound.
    fresh.add(u'|' + QString(DispBuilder::maxLineLength + 10, u'x'));
    const QString cell = fresh.content().rows.first().first();
    // The ellipsis takes the last place within the bound, so the cell is maxLineLength characters
    // long and not one more.
    EXPECT_EQ(cell, QString(DispBuilder::maxLineLength - 1, u'x') + u'…');
}

TEST_F(DispBuilderTest, ShowsNothingWithoutLines)
{
    // Titles alone are not enough to bring up a window.
    builder->put(QStringLiteral("Titles"), QStringLiteral("提示信息|"));
    builder->call(QStringLiteral("Show"), {1});
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // Looks through hidden windows as well, so a dialog that was made but not shown would also be
    // found.
    for (QWidget *window : QApplication::topLevelWidgets())
        EXPECT_EQ(dynamic_cast<MessageListDialog *>(window), nullptr);
}

TEST_F(DispBuilderTest, ShowsModelesslyAndReturnsAtOnceForModeZero)
{
    builder->call(QStringLiteral("Add"), {QStringLiteral("|第 1 行")});
    builder->call(QStringLiteral("Show"), {0});
    // No hook is needed here: Show has returned and the window must still be open. Hidden dialogs
    // are passed over.
    QList<MessageListDialog *> open;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (auto *dialog = dynamic_cast<MessageListDialog *>(window); dialog && dialog->isVisible())
            open.append(dialog);
    ASSERT_EQ(open.size(), 1);
    EXPECT_FALSE(open.first()->isModal());
    EXPECT_EQ(readList(*open.first()).rows, QList<QStringList>{{QStringLiteral("第 1 行")}});
    open.first()->close();
    // Carries out pending deletions now, as no event loop runs here to do it; a dialog left over
    // would be found by tests that search the top-level windows.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(DispBuilderTest, CopiesTheSelectedRowsWithCtrlC)
{
    builder->put(QStringLiteral("Cols"), 2);
    for (const char *row : {"|1|甲", "|2|乙", "|3|丙"})
        builder->call(QStringLiteral("Add"), {QString::fromUtf8(row)});
    QString copied;
    whenModalShown([&copied](QWidget *modal) {
        const auto *dialog = dynamic_cast<MessageListDialog *>(modal);
        if (!dialog)
            return;
        MessageList *list = dialog->list();
        // The first and third rows are selected and the second is not, so the copy must skip a row
        // in between.
        list->topLevelItem(0)->setSelected(true);
        list->topLevelItem(2)->setSelected(true);
        QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
        // Sent straight to the list, so the result does not depend on which widget has the focus.
        QCoreApplication::sendEvent(list, &copy);
        copied = QGuiApplication::clipboard()->text();
    });
    // Without an argument Show is modal too; otherwise the hook would not run and `copied` would
    // stay empty.
    builder->call(QStringLiteral("Show"));
    // Cells are parted by tabs and rows by line breaks, with none after the last row.
    EXPECT_EQ(copied, QStringLiteral("1\t甲\n3\t丙"));
}

TEST_F(DispBuilderTest, RefusesColumnsWidthsAndModesOutOfRange)
{
    EXPECT_AUTOMATION_ERROR(builder->put(QStringLiteral("Cols"), 0), error::InvalidProcedureCall);
    EXPECT_AUTOMATION_ERROR(builder->put(QStringLiteral("Cols"), DispBuilder::maxColumns + 1),
                            error::InvalidProcedureCall);
    EXPECT_AUTOMATION_ERROR(builder->call(QStringLiteral("SetColWidth"), {0, 1000}),
                            error::InvalidProcedureCall);
    EXPECT_AUTOMATION_ERROR(builder->call(QStringLiteral("SetColWidth"), {1, -1}),
                            error::InvalidProcedureCall);
    // With a line present, the refusal of mode 2 is tested on a builder that has something to
    // show.
    builder->call(QStringLiteral("Add"), {QStringLiteral("|行")});
    EXPECT_AUTOMATION_ERROR(builder->call(QStringLiteral("Show"), {2}), error::InvalidProcedureCall);
    // The refused values changed nothing: the column count is still the 1 a new builder starts
    // with.
    EXPECT_EQ(CLng(builder->get(QStringLiteral("Cols"))), 1);
}

} // namespace
