/*
 * Joins a table model, a delegate and a QTableView into one grid control, and translates between
 * the view's 0-based indexes and sheet addresses in which 0 is a header. Writes to the addressed
 * cells resolve the stored address to a range and go through changeCells, which also notifies the
 * model; the matching reads go through readCell. Moves of the current cell are put to allowMove,
 * where listeners may refuse them, unless m_movingByCode is set. Column widths are worked out
 * afresh by layoutColumns when captions, the font, set widths or the viewport size change, and the
 * header height follows from them.
 */
#include "spreadsheet.h"

#include "cellselectionmodel.h"
#include "colorref.h"
#include "columnfit.h"
#include "controlerror.h"
#include "spreadsheetdelegate.h"
#include "spreadsheetmodel.h"
#include "twips.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QStyleOptionHeader>
#include <QTableView>

#include <cmath>

namespace controls {

namespace {

constexpr double DefaultColWidth = 9.0;
// Answered for cells that have no back colour of their own.
constexpr quint32 White = 0x00FFFFFF;

// The rows or columns a pair of coordinates covers in a sheet of `count`: -1 covers 1 .. count.
std::pair<int, int> span(int a, int b, int count)
{
    if (a == -1 || b == -1)
        return {1, count};
    // The low end is raised to 0 but not cut to count, so a span wholly past the sheet comes out
    // reversed: span(7, 9, 5) gives {7, 5}, which Range::isEmpty() reports as empty. In a sheet
    // with count 0, -1 gives {1, 0}, empty as well.
    return {qMax(qMin(a, b), 0), qMin(qMax(a, b), count)};
}

} // namespace

// The delegate is built from m_model, so m_model must stay declared before m_delegate in the
// class; members are initialised in declaration order.
Spreadsheet::Spreadsheet(const QString &name, QWidget *parent)
    : Control(QStringLiteral("Spreadsheet"), name, parent), m_model(new SpreadsheetModel(this)),
      m_delegate(new SpreadsheetDelegate(m_model, this)), m_view(new QTableView(this))
{
    m_view->setModel(m_model);
    // The view does not delete a selection model that is replaced, so the default one is
    // remembered here and deleted once the new one is in place.
    QItemSelectionModel *defaultSelection = m_view->selectionModel();
    m_view->setSelectionModel(new CellSelectionModel(
        m_model, [this](const QModelIndex &from, const QModelIndex &to) { return allowMove(from, to); },
        m_view));
    delete defaultSelection;
    m_view->setItemDelegate(m_delegate);
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    // The view's own grid lines stay off; the delegate is given the grid colour instead.
    m_view->setShowGrid(false);
    m_view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    m_view->horizontalHeader()->setHighlightSections(false);
    m_view->verticalHeader()->setHighlightSections(false);
    m_view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Captions wrap at their blanks instead of being cut off.
    m_view->horizontalHeader()->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
    m_view->horizontalHeader()->setTextElideMode(Qt::ElideNone);
    setContentWidget(m_view);
    setFocusProxy(m_view);
    m_delegate->setGridColor(colorFromRef(m_gridColor));

    connect(m_model, &SpreadsheetModel::cellEdited, this,
            [this](int col, int row) { Q_EMIT changed(col, row); });
    // The signal carries a 0-based model index, while listeners get sheet addresses: index (row 0,
    // column 2) is reported as column 3, row 1.
    connect(m_delegate, &SpreadsheetDelegate::comboChosen, this,
            [this](const QModelIndex &index) { Q_EMIT comboSelChange(index.column() + 1, index.row() + 1); });
    // A click on the current combo-box cell opens its list at once.
    connect(m_view, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        // If the move to the clicked cell was refused, another cell is still current and the list
        // stays closed.
        if (index == m_view->currentIndex())
            openList(index);
    });
    // An edit ended with Return goes on in the cell below.
    connect(m_delegate, &QAbstractItemDelegate::closeEditor, this, [this](QWidget *editor) {
        if (m_delegate->closedByReturn(editor))
            moveDown();
    });
    // The view is watched for key presses and its viewport for resizes; eventFilter tells them
    // apart by the watched object.
    m_view->installEventFilter(this);
    m_view->viewport()->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        // Only focus that goes from inside the grid to another widget of the application is
        // reported. Either side is null when focus comes from or goes to nothing, for instance
        // when the application is deactivated, and that is ignored.
        if (!old || !now || !belongsToGrid(old) || belongsToGrid(now) || !m_view->currentIndex().isValid())
            return;
        // The signal needs a variable to refer to, but the answer is not read: the focus has
        // already moved.
        bool cancel = false;
        Q_EMIT leaveCell(activeCol(), activeRow(), -1, -1, cancel);
    });
}

Spreadsheet::~Spreadsheet() = default;

int Spreadsheet::maxRows() const
{
    return m_model->maxRows();
}

int Spreadsheet::maxCols() const
{
    return m_model->maxCols();
}

void Spreadsheet::setMaxRows(int rows)
{
    if (rows < 0)
        throw ControlError::standard(error::InvalidPropertyValue);
    m_model->setMaxRows(rows);
}

void Spreadsheet::setMaxCols(int cols)
{
    if (cols < 0)
        throw ControlError::standard(error::InvalidPropertyValue);
    m_model->setMaxCols(cols);
    // Widths of dropped columns are forgotten, so a column added again later starts at the default
    // width. After setMaxCols(3) the entries for 4 and up are gone; the one for column 0 stays,
    // since cols is at least 0.
    for (auto width = m_colWidths.begin(); width != m_colWidths.end();) {
        if (width.key() > cols)
            width = m_colWidths.erase(width);
        else
            ++width;
    }
    layoutColumns();
}

void Spreadsheet::setCol(int col)
{
    // A column beyond maxCols() is accepted here; it takes effect only when cells are read or
    // written, as defaults or an ignored write.
    checkAddress(col);
    m_col = col;
}

void Spreadsheet::setRow(int row)
{
    checkAddress(row);
    m_row = row;
}

void Spreadsheet::setCol2(int col)
{
    checkAddress(col);
    m_col2 = col;
}

void Spreadsheet::setRow2(int row)
{
    checkAddress(row);
    m_row2 = row;
}

QString Spreadsheet::text() const
{
    return readCell().text;
}

void Spreadsheet::setText(const QString &text)
{
    changeCells(addressed(), [&text](SpreadsheetCell &cell) { cell.text = text; });
}

QString Spreadsheet::value() const
{
    const SpreadsheetCell &cell = readCell();
    if (cell.type != CellType::CheckBox)
        return cell.text;
    // Code may store any text in a check-box cell, so the answer is reduced to "1" or "0" here
    // instead of returning the text.
    return SpreadsheetModel::isTicked(cell.text) ? QStringLiteral("1") : QStringLiteral("0");
}

void Spreadsheet::setValue(const QString &value)
{
    // The tick is worked out once for the whole block, but each cell picks by its own kind, so one
    // call can write "1" to check boxes and the raw value to their neighbours.
    const QString tick = SpreadsheetModel::isTicked(value) ? QStringLiteral("1") : QStringLiteral("0");
    changeCells(addressed(), [&value, &tick](SpreadsheetCell &cell) {
        cell.text = cell.type == CellType::CheckBox ? tick : value;
    });
}

int Spreadsheet::cellType() const
{
    return static_cast<int>(readCell().type);
}

void Spreadsheet::setCellType(int code)
{
    if (!isCellType(code))
        throw ControlError::standard(error::InvalidPropertyValue);
    const auto type = static_cast<CellType>(code);
    changeCells(addressed(), [type](SpreadsheetCell &cell) { cell.type = type; });
}

QString Spreadsheet::typeComboBoxList() const
{
    return readCell().comboList;
}

void Spreadsheet::setTypeComboBoxList(const QString &items)
{
    changeCells(addressed(), [&items](SpreadsheetCell &cell) { cell.comboList = items; });
}

bool Spreadsheet::lock() const
{
    return readCell().locked;
}

void Spreadsheet::setLock(bool locked)
{
    changeCells(addressed(), [locked](SpreadsheetCell &cell) { cell.locked = locked; });
}

bool Spreadsheet::typeCheckCenter() const
{
    return readCell().checkCenter;
}

void Spreadsheet::setTypeCheckCenter(bool center)
{
    changeCells(addressed(), [center](SpreadsheetCell &cell) { cell.checkCenter = center; });
}

int Spreadsheet::userResize() const
{
    return readCell().userResize;
}

void Spreadsheet::setUserResize(int mode)
{
    if (mode < 0 || mode > 2)
        throw ControlError::standard(error::InvalidPropertyValue);
    changeCells(addressed(), [mode](SpreadsheetCell &cell) { cell.userResize = mode; });
    // The block may touch any columns, so every column's mode is set again from its header cell.
    // Mode 2 on a data cell is stored but does not fix the column, since only row 0 is looked at.
    for (int col = 1; col <= maxCols(); ++col) {
        const bool fixed = m_model->cell(col, 0).userResize == 2;
        m_view->horizontalHeader()->setSectionResizeMode(col - 1, fixed ? QHeaderView::Fixed
                                                                        : QHeaderView::Interactive);
    }
}

quint32 Spreadsheet::backColor() const
{
    return readCell().backColor.value_or(White);
}

void Spreadsheet::setBackColor(quint32 value)
{
    if (!isValidColorRef(value))
        throw ControlError::standard(error::InvalidPropertyValue);
    changeCells(addressed(), [value](SpreadsheetCell &cell) { cell.backColor = value; });
}

QString Spreadsheet::cellText(int col, int row) const
{
    return m_model->contains(col, row) ? m_model->cell(col, row).text : QString();
}

void Spreadsheet::setCellText(int col, int row, const QString &text)
{
    if (!m_model->contains(col, row))
        return;
    m_model->cell(col, row).text = text;
    m_model->cellsChanged(col, row, col, row);
    // Row 0 holds the captions, and a longer word there may need a wider column or a taller
    // header.
    if (row == 0)
        layoutColumns();
}

bool Spreadsheet::protect() const
{
    return m_model->protect();
}

void Spreadsheet::setProtect(bool protect)
{
    m_model->setProtect(protect);
}

int Spreadsheet::activeCol() const
{
    const QModelIndex current = m_view->currentIndex();
    // With no current cell the answer is 1, matching the position allowMove assumes for the user's
    // first move.
    return current.isValid() ? current.column() + 1 : 1;
}

int Spreadsheet::activeRow() const
{
    const QModelIndex current = m_view->currentIndex();
    return current.isValid() ? current.row() + 1 : 1;
}

void Spreadsheet::setActiveCell(int col, int row)
{
    if (col < 1 || col > maxCols() || row < 1 || row > maxRows())
        throw ControlError::standard(error::InvalidPropertyValue);
    // While the flag is set allowMove accepts the move without emitting leaveCell, so it has to
    // span the whole call.
    m_movingByCode = true;
    m_view->setCurrentIndex(m_model->index(row - 1, col - 1));
    m_movingByCode = false;
}

double Spreadsheet::colWidth(int col) const
{
    // Until a width is set for column 0 the header's own size hint is converted from pixels to
    // characters, so the answer is in the same unit as for other columns.
    if (col == 0 && !m_colWidths.contains(0))
        return m_view->verticalHeader()->sizeHint().width() / characterWidth();
    return m_colWidths.value(col, DefaultColWidth);
}

void Spreadsheet::setColWidth(int col, double characters)
{
    if (col < 0 || col > maxCols() || characters < 0.0)
        throw ControlError::standard(error::InvalidPropertyValue);
    m_colWidths.insert(col, characters);
    if (col == 0)
        applyRowMarkerWidth();
    else
        layoutColumns();
}

double Spreadsheet::twipsToColWidth(double twips) const
{
    // Twips become pixels and then characters: at 15 twips per pixel and 6 pixels per character,
    // 900 twips are 60 pixels or 10 characters.
    return twips / twipsPerPixelX() / characterWidth();
}

double Spreadsheet::characterWidth() const
{
    if (m_characterWidth > 0.0)
        return m_characterWidth;
    return QFontMetricsF(m_view->font()).averageCharWidth();
}

void Spreadsheet::setCharacterWidth(double pixels)
{
    // 0 stands for "use the font", so negative values are stored as 0 too. Set widths are kept in
    // characters, hence both the row markers and the columns must be laid out again.
    m_characterWidth = pixels > 0.0 ? pixels : 0.0;
    applyRowMarkerWidth();
    layoutColumns();
}

void Spreadsheet::setSpareWidthColumns(int first, int last)
{
    // A first column of 0 passes and turns the sharing off, whatever last is; layoutColumns tests
    // only m_spareFirst >= 1. A last column beyond the sheet is also stored and is cut to size at
    // layout.
    if (first < 0 || last < first)
        throw ControlError::standard(error::InvalidPropertyValue);
    m_spareFirst = first;
    m_spareLast = last;
    layoutColumns();
}

void Spreadsheet::clearRange(int col, int row, int col2, int row2, ClearScope scope)
{
    changeCells(resolve(col, row, col2, row2), [scope](SpreadsheetCell &cell) {
        // Each test excludes the one scope that spares that part, so any scope other than Text and
        // Format clears both.
        if (scope != ClearScope::Format)
            cell.text.clear();
        if (scope != ClearScope::Text)
            cell.clearFormat();
    });
}

void Spreadsheet::setCellBorder(int col, int row, int col2, int row2, BorderEdges edges, quint32 color,
                                BorderStyle style)
{
    if (!isValidColorRef(color))
        throw ControlError::standard(error::InvalidPropertyValue);
    const CellBorder border{style, color};
    changeCells(resolve(col, row, col2, row2), [edges, border](SpreadsheetCell &cell) {
        for (BorderEdge edge : {BorderEdge::Left, BorderEdge::Right, BorderEdge::Top, BorderEdge::Bottom}) {
            // Removing an edge stores a default CellBorder, so the colour passed along with None
            // is not kept in the cell.
            if (edges.testFlag(edge))
                cell.borders[borderIndex(edge)] = border.style == BorderStyle::None ? CellBorder{} : border;
        }
    });
}

CellBorder Spreadsheet::cellBorder(int col, int row, BorderEdge edge) const
{
    return m_model->contains(col, row) ? m_model->cell(col, row).borders.at(borderIndex(edge)) : CellBorder{};
}

void Spreadsheet::setGridColor(quint32 color)
{
    m_delegate->setGridColor(colorFromRef(color));
    m_gridColor = color;
    // No cell changed, so the model sends no notification and the repaint has to be asked for.
    m_view->viewport()->update();
}

QWidget *Spreadsheet::activeEditor() const
{
    return m_delegate->openEditor();
}

bool Spreadsheet::eventFilter(QObject *watched, QEvent *event)
{
    // The spare-width columns are fitted to the viewport's width. The event is not consumed, so
    // the view still handles its resize.
    if (watched == m_view->viewport() && event->type() == QEvent::Resize)
        layoutColumns();
    // Returning true keeps a handled key from the view, which would otherwise act on it as well.
    if (watched == m_view && event->type() == QEvent::KeyPress && handleKey(*static_cast<QKeyEvent *>(event)))
        return true;
    return Control::eventFilter(watched, event);
}

bool Spreadsheet::handleKey(const QKeyEvent &key)
{
    // Keys an open editor passes on to the grid are the editor's.
    const QModelIndex current = m_view->currentIndex();
    if (!current.isValid() || m_delegate->openEditor())
        return false;
    // Keys on the numeric pad carry KeypadModifier; without masking it out, Enter there would not
    // count as unmodified.
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (modifiers != Qt::NoModifier)
            return false;
        moveDown();
        return true;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        if (modifiers != Qt::NoModifier)
            return false;
        // The model refuses locked cells and check boxes, and reports a cleared text as an edit.
        m_model->setData(current, QString(), Qt::EditRole);
        // The key counts as handled even when the model refuses the change, so the view does not
        // go on to treat it as typing.
        return true;
    case Qt::Key_F4:
        if (modifiers != Qt::NoModifier)
            return false;
        openList(current);
        return true;
    case Qt::Key_Down:
        // A plain Down is left to the view, which moves the current cell with it.
        if (modifiers != Qt::AltModifier)
            return false;
        openList(current);
        return true;
    default:
        return false;
    }
}

void Spreadsheet::openList(const QModelIndex &index)
{
    const int col = index.column() + 1;
    const int row = index.row() + 1;
    // Callers pass whatever cell is current or clicked, so the kind and the locks are checked
    // here.
    if (m_model->cell(col, row).type != CellType::ComboBox || !m_model->isEditable(col, row))
        return;
    m_view->edit(index);
    // The editor exists only after edit() has run. The cast gives null when none was opened, and
    // then there is no list to show.
    if (auto *combo = qobject_cast<QComboBox *>(m_delegate->openEditor()))
        combo->showPopup();
}

void Spreadsheet::moveDown()
{
    const QModelIndex current = m_view->currentIndex();
    // In the last row the sibling is an invalid index and nothing moves. Otherwise the move is
    // made without m_movingByCode, so leaveCell is emitted and may refuse it.
    const QModelIndex below = current.sibling(current.row() + 1, current.column());
    if (below.isValid())
        m_view->setCurrentIndex(below);
}

void Spreadsheet::changeEvent(QEvent *event)
{
    Control::changeEvent(event);
    // Widths in characters and the room captions need both depend on font metrics, so the pixel
    // sizes are stale after a font change.
    if (event->type() == QEvent::FontChange) {
        applyRowMarkerWidth();
        layoutColumns();
    }
}

Spreadsheet::Range Spreadsheet::addressed() const
{
    // Outside block mode the same cell serves as both corners, so col2 and row2 keep their values
    // but have no effect.
    return m_blockMode ? resolve(m_col, m_row, m_col2, m_row2) : resolve(m_col, m_row, m_col, m_row);
}

Spreadsheet::Range Spreadsheet::resolve(int colA, int rowA, int colB, int rowB) const
{
    // Columns and rows are resolved independently: in a sheet of 5 columns and 20 rows, column -1
    // with rows 8 and 3 gives columns 1 to 5 and rows 3 to 8.
    const auto [col1, col2] = span(colA, colB, maxCols());
    const auto [row1, row2] = span(rowA, rowB, maxRows());
    return {col1, row1, col2, row2};
}

const SpreadsheetCell &Spreadsheet::readCell() const
{
    // Returned by reference for cells outside the sheet, so it must outlive the call; its defaults
    // are what such reads answer.
    static const SpreadsheetCell outside;
    const int col = m_col == -1 ? 1 : m_col;
    const int row = m_row == -1 ? 1 : m_row;
    return m_model->contains(col, row) ? m_model->cell(col, row) : outside;
}

// Applies the change to each cell of a resolved range, then notifies the model once for the whole
// block instead of once per cell. An empty range returns first, so cells outside the sheet are not
// touched and no reversed range is reported. The range must come from resolve(), as the cells are
// accessed without a further bounds check.
template <typename Change> void Spreadsheet::changeCells(const Range &range, Change change)
{
    if (range.isEmpty())
        return;
    for (int row = range.row1; row <= range.row2; ++row) {
        for (int col = range.col1; col <= range.col2; ++col)
            change(m_model->cell(col, row));
    }
    m_model->cellsChanged(range.col1, range.row1, range.col2, range.row2);
    // row1 is the smaller row, so this test catches each block that includes the captions. A row
    // of -1 starts at 1 and leaves them alone.
    if (range.row1 == 0)
        layoutColumns();
}

void Spreadsheet::applyRowMarkerWidth()
{
    // Without a set width the header is not fixed and keeps sizing itself to its markers.
    if (m_colWidths.contains(0))
        m_view->verticalHeader()->setFixedWidth(int(std::lround(colWidth(0) * characterWidth())));
}

int Spreadsheet::captionWidth(int col) const
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QHeaderView *header = m_view->horizontalHeader();
    const QFontMetrics metrics = header->fontMetrics();
    QString longest;
    const QString caption = m_model->headerData(col - 1, Qt::Horizontal, Qt::DisplayRole).toString();
    for (const QString &word : caption.split(blanks, Qt::SkipEmptyParts)) {
        // Words are compared by pixel width and not by letter count, since "WWW" can be wider than
        // "illi".
        if (metrics.horizontalAdvance(word) > metrics.horizontalAdvance(longest))
            longest = word;
    }
    QStyleOptionHeader option;
    option.initFrom(header);
    option.text = longest;
    // The style adds its own margins to the word, so the result is a whole section width. A
    // caption without words yields the width of an empty section.
    return header->style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), header).width();
}

void Spreadsheet::layoutColumns()
{
    const int cols = maxCols();
    QList<int> widths;
    QList<int> least;
    for (int col = 1; col <= cols; ++col) {
        least.append(captionWidth(col));
        widths.append(qMax(int(std::lround(colWidth(col) * characterWidth())), least.last()));
    }
    // fitColumnWidths takes 0-based positions, and the last one is limited to the columns there
    // are: columns 2 to 9 in a sheet of 5 become positions 1 to 4.
    if (m_spareFirst >= 1)
        widths = fitColumnWidths(widths, least, m_spareFirst - 1, qMin(m_spareLast, cols) - 1,
                                 m_view->viewport()->width());
    for (int col = 1; col <= cols; ++col) {
        // Widths that already fit are not set again, which spares the view needless section
        // resizes when a layout changes nothing.
        if (m_view->columnWidth(col - 1) != widths.at(col - 1))
            m_view->setColumnWidth(col - 1, widths.at(col - 1));
    }
    // This must come last, because how captions wrap depends on the section widths just applied.
    fitHeaderHeight();
}

// The header row is as tall as the caption that wraps onto the most lines at its column's width.
void Spreadsheet::fitHeaderHeight()
{
    QHeaderView *header = m_view->horizontalHeader();
    const QFontMetrics metrics = header->fontMetrics();
    QStyleOptionHeader option;
    option.initFrom(header);
    // Measured with no text in the option, so what remains is the space the style puts around a
    // caption.
    const int margins =
        header->style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), header).width();
    int tallest = metrics.height();
    for (int col = 1; col <= maxCols(); ++col) {
        const QString caption = m_model->headerData(col - 1, Qt::Horizontal, Qt::DisplayRole).toString();
        // The width is at least 1 even if the margins exceed the section, and the great height
        // leaves the text free to wrap onto as many lines as it needs.
        const QRect room(0, 0, qMax(header->sectionSize(col - 1) - margins, 1), 100000);
        tallest =
            qMax(tallest, metrics.boundingRect(room, int(header->defaultAlignment()), caption).height());
    }
    header->setMinimumHeight(0);
    // The size hint already includes one line, so that line is taken off before the tallest
    // caption is added. With a hint of 22, a line of 16 and a caption 48 high the minimum becomes
    // 54.
    header->setMinimumHeight(header->sizeHint().height() + tallest - metrics.height());
}

bool Spreadsheet::belongsToGrid(const QWidget *widget) const
{
    // Walks across windows too: a combo-box editor's list is a window of its own.
    for (const QWidget *ancestor = widget; ancestor; ancestor = ancestor->parentWidget()) {
        if (ancestor == this)
            return true;
    }
    return false;
}

// Decides whether the current cell may move and returns false to keep it in place. Moves made by
// code, and moves to an invalid index that leave no current cell, pass without a signal.
bool Spreadsheet::allowMove(const QModelIndex &from, const QModelIndex &to)
{
    if (m_movingByCode || !to.isValid())
        return true;
    // Before the user's first move the active cell is (1, 1), and the move leaves it as any
    // other, so that the first cell entered gets its editor too.
    const int col = from.isValid() ? from.column() + 1 : 1;
    const int row = from.isValid() ? from.row() + 1 : 1;
    // A first click on (1, 1) ends here, as the user is taken to be there already, and no
    // leaveCell is emitted.
    if (col == to.column() + 1 && row == to.row() + 1)
        return true;
    bool cancel = false;
    // cancel is passed by reference and read right after the emit, so a listener must be connected
    // directly to have a say. Several listeners share the one flag, and the last to write it
    // decides.
    Q_EMIT leaveCell(col, row, to.column() + 1, to.row() + 1, cancel);
    return !cancel;
}

void Spreadsheet::checkAddress(int value) const
{
    // Only the lower bound is checked: 0 addresses a header and -1 the whole data range, while the
    // upper bound is applied when the address is used.
    if (value < -1)
        throw ControlError::standard(error::InvalidPropertyValue);
}

} // namespace controls
