#include "controls/spreadsheetdelegate.h"
#include "spreadsheeteditingfixture.h"

#include <QStyleOptionViewItem>

using namespace controls;

namespace {

// How a cell's text is laid out in its width: the lines it is drawn on.
class SpreadsheetText : public SpreadsheetEditing
{
protected:
    QStringList shownLines(const QString &text, int pixels)
    {
        m_grid->setCharacterWidth(1);
        m_grid->setColWidth(2, pixels);
        m_grid->setCellText(2, 1, text);
        QTableView *view = m_grid->view();
        const QModelIndex index = view->model()->index(0, 1);
        QStyleOptionViewItem option;
        option.initFrom(view);
        option.rect = view->visualRect(index);
        const auto *delegate = qobject_cast<const SpreadsheetDelegate *>(view->itemDelegate());
        delegate->initStyleOption(&option, index);
        EXPECT_FALSE(option.features.testFlag(QStyleOptionViewItem::WrapText));
        return option.text.split(QChar::LineSeparator);
    }

    int widthOf(const QString &text) const
    {
        // The cell's text margins, on both sides, and a pixel to spare.
        const int margin =
            m_grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_grid->view()) + 1;
        return m_grid->view()->fontMetrics().horizontalAdvance(text) + 2 * margin + 1;
    }
};

TEST_F(SpreadsheetText, ATooWideTextBreaksAtItsBlanksOnlyAndAWordStaysWhole)
{
    struct TextCase
    {
        const char *name;
        const char *text;
        const char *widthOf; // the text whose width the column gets
        QStringList lines;
    };
    const TextCase cases[] = {
        {"fits", "[Parent] 基本计量单位", "[Parent] 基本计量单位", {"[Parent] 基本计量单位"}},
        {"breaksAtTheBlank", "[Parent] 基本计量单位", "基本计量单位", {"[Parent]", "基本计量单位"}},
        {"keepsWordsThatFitTogether", "a bb ccc dddd", "a bb ccc", {"a bb ccc", "dddd"}},
        {"fullWidthKeyIsNotSplit", "ＦＱｔｙＤｅｃｉｍａｌ", "ＦＱｔｙ", {"ＦＱｔｙＤｅｃｉｍａｌ"}},
        {"ideographsAreNotSplit", "基本计量单位", "基本", {"基本计量单位"}},
    };
    for (const TextCase &row : cases) {
        SCOPED_TRACE(row.name);
        const QString text = QString::fromUtf8(row.text);
        EXPECT_EQ(shownLines(text, widthOf(QString::fromUtf8(row.widthOf))), row.lines);
        // The cell keeps its text as it is.
        EXPECT_EQ(m_grid->cellText(2, 1), text);
    }
}

} // namespace
