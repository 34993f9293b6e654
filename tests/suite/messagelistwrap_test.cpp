/*
 * Checks that the message list window wraps long texts so that they can be read whole, at its
 * first size, after resizing and with many rows. The fixture fills a list through the
 * W2Displayer.DispBuilder object and hands the live window to a callback while Show is blocking.
 * The measurements are taken inside that callback, because the window is closed before Show
 * returns. A shared helper recomputes the space each text needs from the font and compares it with
 * the actual columns and rows.
 */
#include "automation/registry.h"
#include "controls/twips.h"
#include "modalwindow.h"
#include "suite/messagelist.h"
#include "suite/messagelistdialog.h"
#include "suite/wrappedtextdelegate.h"
#include "suitetestsupport.h"
#include "testsupport.h"

#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>

using namespace automation;
using suite::MessageList;
using suite::MessageListDialog;
using suite::WrappedTextDelegate;

namespace {

// Every cell's text whole at the list's present size: its column lies within the visible width,
// each of its lines fits the width the text wraps in, and its row is as tall as all its lines.
void expectEveryTextWhole(const MessageList &list)
{
    const QFontMetrics metrics(list.font());
    const int visibleWidth = list.viewport()->width();
    // Columns no wider than the viewport mean that nobody has to scroll sideways to read a text.
    EXPECT_LE(list.header()->length(), visibleWidth);
    for (int row = 0; row < list.topLevelItemCount(); ++row) {
        QTreeWidgetItem *item = list.topLevelItem(row);
        const int rowHeight = list.visualItemRect(item).height();
        for (int column = 0; column < list.columnCount(); ++column) {
            const QString text = item->text(column);
            SCOPED_TRACE(text.toStdString());
            const int left = list.columnViewportPosition(column);
            EXPECT_GE(left, 0);
            EXPECT_LE(left + list.columnWidth(column), visibleWidth);
            // The text has less room than the column, because the delegate keeps a margin on both
            // sides.
            const int textWidth = list.columnWidth(column) - 2 * WrappedTextDelegate::horizontalMargin;
            // The height of 1 << 20 pixels is in effect unlimited, so the width alone decides
            // where the text wraps. The resulting rectangle becomes wider than `textWidth` if some
            // piece can't be broken to fit, which the next check catches.
            const QRect needed =
                metrics.boundingRect(QRect(0, 0, textWidth, 1 << 20), Qt::TextWordWrap, text);
            EXPECT_LE(needed.width(), textWidth);
            EXPECT_GE(rowHeight, needed.height());
        }
    }
}

// The message list as the field-map check fills it: one column titled "提示信息", 5000 twips.
class MessageListWrapTest : public ::testing::Test
{
protected:
    void addLines(const QStringList &lines)
    {
        builder->put(QStringLiteral("Cols"), 1);
        builder->put(QStringLiteral("Titles"), QStringLiteral("提示信息|"));
        // The builder counts columns from 1, while the list widget counts from 0: the width set
        // here is the one the tests look for in columnWidth(0).
        builder->call(QStringLiteral("SetColWidth"), {1, 5000});
        for (const QString &line : lines)
            builder->call(QStringLiteral("Add"), {u'|' + line});
    }

    // Shows the list and hands the window to `inspect` as it first comes up.
    void inspectShown(const std::function<void(MessageListDialog &)> &inspect)
    {
        // A local captured by reference is enough, since Show returns only after the window has
        // closed.
        bool shown = false;
        whenModalShown([&](QWidget *modal) {
            if (auto *dialog = dynamic_cast<MessageListDialog *>(modal)) {
                shown = true;
                inspect(*dialog);
            }
        });
        builder->call(QStringLiteral("Show"), {1});
        // Without this, a test whose window never came up would pass with its checks unrun.
        EXPECT_TRUE(shown);
    }

    ObjectPtr builder = CreateObject(QStringLiteral("W2Displayer.DispBuilder"));
    // Fixes the scale at 15 twips per pixel in both directions, so the 5000 twips given to the
    // column come to 5000 / 15 = 333 pixels on whatever screen runs the tests.
    controls::TwipsPerPixelScope scale{15, 15};
    const int givenWidth = 5000 / 15;
};

// The order counts: the first test compares the height of row 0, which wraps, with that of the
// short row 2, and the scrolling test repeats the first text. The last entry contains a line break
// of its own, which has to add to the row's height as well.
const QStringList longLines = {
    QStringLiteral(
        "第 120 行 数据列:[是否采用业务批次管理] 是必录项，不选择映射的 'PDM数据' 列时，'默认值'不能为空，"
        "请选择相应映射的 'PDM数据列' 或者填写 '默认值'！"),
    QStringLiteral(
        "Row 120, field [是否采用业务批次管理] is required: without a mapped 'PDM column' its 'Default "
        "value' cannot be empty. Choose the 'PDM column' it maps to or enter a 'Default value'."),
    QStringLiteral("第 7 行 数据列:[数量] 的默认值必须大于 0 ！"),
    QStringLiteral("第 8 行：模板“物料”的列“物料描述”找不到了。\r\n请重新选择映射的 'PDM数据列'。"),
};

TEST_F(MessageListWrapTest, ShowsEveryLongLineWholeAtTheDefaultSizeWithinTheScreen)
{
    addLines(longLines);
    inspectShown([&](MessageListDialog &dialog) {
        const MessageList &list = *dialog.list();
        expectEveryTextWhole(list);
        // Wider than the column it was given, as far as the screen allows, and taller rows
        // where the texts still wrap.
        EXPECT_GT(list.columnWidth(0), givenWidth);
        // The frame is measured, not just the contents, so the window's borders have to fit on the
        // screen too.
        EXPECT_LE(dialog.frameGeometry().width(), dialog.screen()->availableGeometry().width());
        EXPECT_GT(list.visualItemRect(list.topLevelItem(0)).height(),
                  list.visualItemRect(list.topLevelItem(2)).height());
    });
}

TEST_F(MessageListWrapTest, KeepsEveryLineWholeAsTheWindowIsResized)
{
    addLines(longLines);
    inspectShown([&](MessageListDialog &dialog) {
        // The widths go up and then back down, so rows must be laid out again both when the column
        // grows and when it shrinks.
        for (const int width : {420, 640, 1000, 500}) {
            SCOPED_TRACE(width);
            dialog.resize(width, dialog.height());
            expectEveryTextWhole(*dialog.list());
            // The column fills the list; it never falls below the width it was given.
            EXPECT_EQ(dialog.list()->header()->length(), dialog.list()->viewport()->width());
            EXPECT_GE(dialog.list()->columnWidth(0), givenWidth);
        }
    });
}

TEST_F(MessageListWrapTest, BreaksAWordTooLongForTheColumnInsideIt)
{
    const QString word = QStringLiteral("PDM导出/物料/").repeated(60);
    addLines({word, QStringLiteral("短")});
    inspectShown([&](MessageListDialog &dialog) {
        const MessageList &list = *dialog.list();
        EXPECT_LE(list.header()->length(), list.viewport()->width());
        const int textWidth = list.columnWidth(0) - 2 * WrappedTextDelegate::horizontalMargin;
        const QFontMetrics metrics(list.font());
        // Division rounded up gives the least number of lines the word can take: an advance of
        // 1000 pixels in a width of 300 gives (1000 + 299) / 300 = 4. Uneven breaks can only add
        // lines, so the row height is checked as a lower bound.
        const int lines = (metrics.horizontalAdvance(word) + textWidth - 1) / textWidth;
        // If the word fitted on one line, the height check would say nothing about breaking.
        ASSERT_GT(lines, 1);
        EXPECT_GE(list.visualItemRect(list.topLevelItem(0)).height(), lines * metrics.height());
    });
}

TEST_F(MessageListWrapTest, ShowsManyLinesWithinHalfTheScreenAndScrollsToTheRest)
{
    QStringList lines;
    for (int row = 1; row <= 200; ++row)
        lines.append(longLines.first());
    addLines(lines);
    inspectShown([&](MessageListDialog &dialog) {
        const MessageList &list = *dialog.list();
        // The list's height is capped at half the available screen, so 200 wrapped rows have to be
        // reached by scrolling.
        EXPECT_LE(list.height(), dialog.screen()->availableGeometry().height() / 2);
        EXPECT_GT(list.verticalScrollBar()->maximum(), 0);
        // The vertical scroll bar takes width from the viewport, so the texts must have been
        // wrapped to the narrower space that is left.
        expectEveryTextWhole(list);
    });
}

} // namespace
