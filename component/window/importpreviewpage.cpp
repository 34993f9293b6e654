#include "window/importpreviewpage.h"

#include <QHeaderView>
#include <QLabel>
#include <QResizeEvent>
#include <QTableWidget>
#include <QVBoxLayout>

namespace R2OZAVurevuv {

namespace {

const QColor FaultyBackground(255, 205, 205);
const QColor FaultyText(170, 0, 0);

} // namespace

ImportPreviewPage::ImportPreviewPage(QWidget *parent)
    : QWidget(parent), m_message(new QLabel(this)), m_table(new QTableWidget(this))
{
    setObjectName(QStringLiteral("pagPreview"));
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    auto *layout = new QVBoxLayout(this);
    // Clear of the row of tabs above, as the frames of the other pages are.
    layout->setContentsMargins(4, 10, 4, 4);
    layout->addWidget(m_message);
    layout->addWidget(m_table, 1);
}

void ImportPreviewPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitMessage();
}

void ImportPreviewPage::fitMessage()
{
    const QMargins margins = layout()->contentsMargins();
    m_message->setFixedHeight(qMax(0, m_message->heightForWidth(width() - margins.left() - margins.right())));
    layout()->activate();
}

void ImportPreviewPage::showLines(const QString &sMessage, const QStringList &captions,
                                  const QList<QList<PreviewCell>> &lines)
{
    m_message->setText(sMessage);
    fitMessage();
    m_table->clear();
    m_table->setColumnCount(int(captions.size()));
    m_table->setRowCount(int(lines.size()));
    m_table->setHorizontalHeaderLabels(captions);
    for (int line = 0; line < lines.size(); ++line) {
        for (int column = 0; column < lines.at(line).size() && column < captions.size(); ++column) {
            const PreviewCell &cell = lines.at(line).at(column);
            auto *item = new QTableWidgetItem(cell.text);
            if (cell.faulty) {
                item->setBackground(FaultyBackground);
                item->setForeground(FaultyText);
            }
            m_table->setItem(line, column, item);
        }
    }
    m_table->resizeColumnsToContents();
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
    const QTableWidgetItem *item = m_table->horizontalHeaderItem(column);
    return item ? item->text() : QString();
}

QString ImportPreviewPage::cellText(int line, int column) const
{
    const QTableWidgetItem *item = m_table->item(line, column);
    return item ? item->text() : QString();
}

bool ImportPreviewPage::cellMarked(int line, int column) const
{
    const QTableWidgetItem *item = m_table->item(line, column);
    return item && item->background().color() == FaultyBackground;
}

} // namespace R2OZAVurevuv
