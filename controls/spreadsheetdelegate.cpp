/*
 * Draws the grid's cells and runs their editing, taking each cell's kind and format from the
 * SpreadsheetModel. For an edit, createEditor picks a line or a combo box by kind, setEditorData
 * fills it, setModelData writes back only what the user changed, and destroyEditor forgets it.
 * Return is noted in m_returnedEditor before the close signal goes out, so closedByReturn can
 * answer while the editor closes. Check boxes bypass that path: editorEvent toggles them in place
 * through the model. The model's cells count from 1 and its indexes from 0, hence the + 1 at each
 * lookup.
 */
#include "spreadsheetdelegate.h"

#include "colorref.h"
#include "spreadsheetcomboeditor.h"
#include "spreadsheetmodel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpressionValidator>

namespace controls {

namespace {

// Pixels between a cell's left edge and a check box drawn at the left.
constexpr int CheckMargin = 3;

// Patterns whose prefixes a user may type into a cell of the kind; the model checks the
// complete text when the edit ends.
QString typingPattern(CellType type)
{
    switch (type) {
    case CellType::Integer:
        return QStringLiteral("[+-]?\\d*");
    case CellType::Float:
        return QStringLiteral("[+-]?\\d*\\.?\\d*");
    case CellType::Date:
        // The month and day groups are optional and nested, so 2024, 2024- and 2024-1 all pass on
        // the way to a full date, but a day cannot come without a month.
        return QStringLiteral("\\d{0,4}([-/]\\d{0,2}([-/]\\d{0,2})?)?");
    case CellType::Edit:
    case CellType::ComboBox:
    case CellType::CheckBox:
        break;
    }
    // An empty pattern tells createEditor to set no validator.
    return {};
}

Qt::PenStyle penStyle(BorderStyle style)
{
    switch (style) {
    case BorderStyle::Dash:
        return Qt::DashLine;
    case BorderStyle::Dot:
        return Qt::DotLine;
    case BorderStyle::Solid:
        return Qt::SolidLine;
    case BorderStyle::None:
        break;
    }
    return Qt::NoPen;
}

// The edge numbers are the slots that borderIndex gives: 0 left, 1 right, 2 top, and 3 bottom by
// default.
QLine edgeLine(const QRect &rect, int edge)
{
    switch (edge) {
    case 0:
        return QLine(rect.topLeft(), rect.bottomLeft());
    case 1:
        return QLine(rect.topRight(), rect.bottomRight());
    case 2:
        return QLine(rect.topLeft(), rect.topRight());
    default:
        return QLine(rect.bottomLeft(), rect.bottomRight());
    }
}

// The text with a line separator at the blanks where it must break to fit `width`.
QString brokenAtBlanks(const QString &text, const QFontMetrics &metrics, int width)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    // Fills each line greedily: if seven letters fit, "aaa bbb ccc" becomes "aaa bbb", a
    // separator, then "ccc". The separator replaces the blank at the break.
    QString broken;
    QString line;
    for (const QString &word : text.split(QLatin1Char(' '))) {
        const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        // An empty line takes its word whatever the width, so a word that is too wide gets a line
        // to itself instead of being cut.
        if (line.isEmpty() || metrics.horizontalAdvance(longer) <= width) {
            line = longer;
            continue;
        }
        broken += line + QChar::LineSeparator;
        line = word;
    }
    return broken + line;
}

} // namespace

SpreadsheetDelegate::SpreadsheetDelegate(SpreadsheetModel *model, QObject *parent)
    : QStyledItemDelegate(parent), m_model(model), m_gridColor(192, 192, 192)
{}

QWidget *SpreadsheetDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                           const QModelIndex &index) const
{
    const SpreadsheetCell &cell = m_model->cell(index.column() + 1, index.row() + 1);
    // Signals are not const, while Qt declares this method const; the finish handler needs a
    // mutable pointer to emit them.
    auto *self = const_cast<SpreadsheetDelegate *>(this);
    QWidget *editor = nullptr;
    // With no editor to open, the box is ticked through editorEvent instead.
    if (cell.type == CellType::CheckBox)
        return nullptr;
    if (cell.type == CellType::ComboBox) {
        auto *combo = new SpreadsheetComboEditor(m_itemLists.items(cell.comboList), parent);
        // A pick, or Return in the list of matches, ends the edit.
        const auto finish = [self, combo] {
            // The order matters: the Return flag must be set before closeEditor, whose receivers
            // may ask closedByReturn, and the commit must read the combo box before it is closed.
            self->m_returnedEditor = combo->returnPressed() ? combo : nullptr;
            Q_EMIT self->commitData(combo);
            Q_EMIT self->closeEditor(combo);
        };
        connect(combo, &QComboBox::activated, self, finish);
        connect(combo, &SpreadsheetComboEditor::confirmed, self, finish);
        editor = combo;
    } else {
        auto *line = new QLineEdit(parent);
        line->setFrame(false);
        const QString pattern = typingPattern(cell.type);
        if (!pattern.isEmpty())
            line->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), line));
        editor = line;
    }
    m_openEditor = editor;
    return editor;
}

void SpreadsheetDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QString text = index.data(Qt::EditRole).toString();
    if (auto *combo = qobject_cast<SpreadsheetComboEditor *>(editor))
        combo->showText(text);
    else if (auto *line = qobject_cast<QLineEdit *>(editor))
        line->setText(text);
}

void SpreadsheetDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                       const QModelIndex &index) const
{
    if (auto *combo = qobject_cast<SpreadsheetComboEditor *>(editor)) {
        const std::optional<QString> choice = combo->choice();
        // The change handler that runs inside setData may reshape the grid.
        const QPersistentModelIndex cell(index);
        // No choice means nothing was typed or picked, or the text is no entry. In that case, or
        // when the model refuses the text, the cell stays as it is and comboChosen is not sent.
        if (!choice || !model->setData(index, *choice, Qt::EditRole))
            return;
        // The persistent index turns invalid if the handler removed the cell. An accepted empty
        // text has no row unless the list holds an empty entry, so erasing a cell normally sends
        // no signal.
        if (cell.isValid() && combo->entryRow(*choice) >= 0)
            Q_EMIT const_cast<SpreadsheetDelegate *>(this)->comboChosen(cell);
    } else if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        // A cell the user passed through without typing keeps its text as stored.
        if (line->isModified())
            model->setData(index, line->text(), Qt::EditRole);
    }
}

void SpreadsheetDelegate::destroyEditor(QWidget *editor, const QModelIndex &index) const
{
    // Another editor may already be open when this one is destroyed; only the one still recorded
    // is forgotten.
    if (editor == m_openEditor)
        m_openEditor = nullptr;
    QStyledItemDelegate::destroyEditor(editor, index);
}

void SpreadsheetDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (option->text.isEmpty())
        return;
    const QWidget *widget = option->widget;
    const QStyle *style = widget ? widget->style() : QApplication::style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    // The style's own wrapping could split a word between letters, so it is turned off and the
    // separators put in by brokenAtBlanks make the only breaks. The width passed leaves out the
    // text margin on both sides: with a margin of 3, a 100-pixel cell offers 94.
    option->features &= ~QStyleOptionViewItem::WrapText;
    option->text = brokenAtBlanks(option->text, option->fontMetrics, option->rect.width() - 2 * margin);
}

void SpreadsheetDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    // The base class paints background and text first; the indicators, grid lines and borders then
    // go on top.
    QStyledItemDelegate::paint(painter, option, index);
    const int col = index.column() + 1;
    const int row = index.row() + 1;
    const SpreadsheetCell &cell = m_model->cell(col, row);
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();

    if (cell.type == CellType::CheckBox) {
        QStyleOptionButton check;
        const int width = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, widget);
        const int height = style->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, widget);
        check.rect = QRect(0, 0, width, height);
        check.rect.moveCenter(option.rect.center());
        if (!cell.checkCenter)
            check.rect.moveLeft(option.rect.left() + CheckMargin);
        check.state = SpreadsheetModel::isTicked(cell.text) ? QStyle::State_On : QStyle::State_Off;
        if (m_model->isEditable(col, row))
            check.state |= QStyle::State_Enabled;
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &check, painter, widget);
    } else if (cell.type == CellType::ComboBox && (option.state & QStyle::State_HasFocus) &&
               m_model->isEditable(col, row)) {
        QStyleOption arrow;
        // A square as high as the row, flush with the right edge: in a cell 100 wide and 20 high
        // starting at x = 0, right() is 99, so the arrow starts at 80.
        arrow.rect = QRect(option.rect.right() - option.rect.height() + 1, option.rect.top(),
                           option.rect.height(), option.rect.height());
        arrow.state = QStyle::State_Enabled;
        arrow.palette = option.palette;
        style->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, painter, widget);
    }

    // The view shares one painter among the cells, so the pen must be restored afterwards.
    painter->save();
    painter->setPen(m_gridColor);
    // Each cell draws only its right and bottom grid lines; its left and upper neighbours supply
    // the other two. Borders come later and so cover the grid line on the same edge.
    painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    for (int edge = 0; edge < static_cast<int>(cell.borders.size()); ++edge) {
        const CellBorder &border = cell.borders.at(edge);
        if (border.style == BorderStyle::None)
            continue;
        painter->setPen(QPen(colorFromRef(border.color), 1, penStyle(border.style)));
        painter->drawLine(edgeLine(option.rect, edge));
    }
    painter->restore();
}

bool SpreadsheetDelegate::eventFilter(QObject *object, QEvent *event)
{
    auto *editor = qobject_cast<QWidget *>(object);
    if (!editor || event->type() != QEvent::KeyPress)
        return QStyledItemDelegate::eventFilter(object, event);
    // The note about Return is renewed at every key press, so a Return that did not end the edit
    // is forgotten at the next key.
    const int key = static_cast<QKeyEvent *>(event)->key();
    const bool isReturn = key == Qt::Key_Return || key == Qt::Key_Enter;
    auto *line = qobject_cast<QLineEdit *>(editor);
    // Return ends the edit unless the line holds a typed text that does not fit the kind.
    m_returnedEditor =
        isReturn && (!line || !line->isModified() || line->hasAcceptableInput()) ? editor : nullptr;
    // Return in a line the user has not typed into ends the edit, also when the stored text
    // does not fit the kind (a line refuses to end with such a text).
    if (isReturn && line && !line->isModified()) {
        // No commitData is needed here, since setModelData would skip an unmodified line anyway.
        Q_EMIT closeEditor(line);
        return true;
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

bool SpreadsheetDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                      const QStyleOptionViewItem &option, const QModelIndex &index)
{
    const bool isCheckBox = m_model->cell(index.column() + 1, index.row() + 1).type == CellType::CheckBox;
    if (!isCheckBox)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    // Only the current cell reacts, so a click whose move a leave-cell handler refused does
    // not tick the cell it landed on.
    const bool current = option.state & QStyle::State_HasFocus;
    switch (event->type()) {
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // The button must be released inside the cell, so dragging off the box before letting go
        // cancels the click.
        if (current && mouse->button() == Qt::LeftButton && option.rect.contains(mouse->position().toPoint()))
            return m_model->toggleCheck(index);
        return false;
    }
    case QEvent::MouseButtonDblClick:
        // Reported as handled, so that the view does not go on to look for an editor.
        return true;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (current && (key == Qt::Key_Space || key == Qt::Key_Select))
            return m_model->toggleCheck(index);
        // Other keys are left to the view, for example to move the current cell.
        return false;
    }
    default:
        return false;
    }
}

} // namespace controls
