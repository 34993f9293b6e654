/*
 * Stacks a word-wrapped message above a vertical splitter holding the preview table and the file
 * check panel. New text and new sizes both lead to fitMessage, which pins the message to the
 * height it needs at the current width and leaves the rest to the splitter. The reading methods
 * ask the label and the table directly, so the page keeps no copy of what it shows.
 */
#include "window/importpreviewpage.h"

#include <QCoreApplication>
#include <QLabel>
#include <QResizeEvent>
#include <QSplitter>
#include <QVBoxLayout>

namespace R2OZAVurevuv {

ImportPreviewPage::ImportPreviewPage(QWidget *parent)
    : QWidget(parent), m_message(new QLabel(this)), m_table(new PreviewTable(this)),
      m_check(new FileCheckPanel(this))
{
    setObjectName(QStringLiteral("pagPreview"));
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto *split = new QSplitter(Qt::Vertical, this);
    split->addWidget(m_table);
    split->addWidget(m_check);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    split->setChildrenCollapsible(false);
    auto *layout = new QVBoxLayout(this);
    // Clear of the row of tabs above, as the frames of the other pages are.
    layout->setContentsMargins(4, 10, 4, 4);
    layout->addWidget(m_message);
    layout->addWidget(split, 1);
}

namespace {

// A hidden widget gets its resize events only when it is shown: hands them on now, from the
// widget down, so that its layouts and splitters size their children.
void sendResizeEvents(QWidget &widget)
{
    QResizeEvent resized(widget.size(), widget.size());
    // sendEvent returns after the event is handled, so a layout has resized the children before
    // the loop reads their sizes.
    QCoreApplication::sendEvent(&widget, &resized);
    for (QObject *child : widget.children()) {
        if (auto *childWidget = qobject_cast<QWidget *>(child); childWidget && !childWidget->isWindow())
            sendResizeEvents(*childWidget);
    }
}

} // namespace

void ImportPreviewPage::place(const QRect &rect)
{
    setGeometry(rect);
    if (!isVisible())
        sendResizeEvents(*this);
}

void ImportPreviewPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A new width can wrap the message into more or fewer lines. For a hidden page, place gets
    // here through the event it sends.
    fitMessage();
}

void ImportPreviewPage::fitMessage()
{
    const QMargins margins = layout()->contentsMargins();
    // With side margins of 4 and 4, a page 308 wide measures the text at 300. heightForWidth can
    // answer -1, which qMax turns into 0.
    m_message->setFixedHeight(qMax(0, m_message->heightForWidth(width() - margins.left() - margins.right())));
    layout()->activate();
}

void ImportPreviewPage::showLines(const QString &sMessage, const QStringList &captions,
                                  const QList<PreviewLine> &lines)
{
    m_message->setText(sMessage);
    fitMessage();
    m_table->showLines(captions, lines);
}

void ImportPreviewPage::showMessage(const QString &sMessage)
{
    showLines(sMessage, {}, {});
}

QString ImportPreviewPage::message() const
{
    return m_message->text();
}

int ImportPreviewPage::lineCount() const
{
    return m_table->rowCount();
}

int ImportPreviewPage::columnCount() const
{
    return m_table->columnCount();
}

QString ImportPreviewPage::columnCaption(int column) const
{
    return m_table->columnCaption(column);
}

QString ImportPreviewPage::cellText(int line, int column) const
{
    return m_table->cellText(line, column);
}

bool ImportPreviewPage::cellMarked(int line, int column) const
{
    // A cell taken with a warning answers false, as does a position without a cell.
    return m_table->cellMark(line, column) == PreviewCell::Mark::Fault;
}

} // namespace R2OZAVurevuv
