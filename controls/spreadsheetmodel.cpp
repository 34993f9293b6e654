/*
 * Stores a grid as rows of cells with the headers in row 0 and column 0, and shows the rest to Qt
 * views through indexes one lower in each direction. User edits pass from setData or toggleCheck
 * through isEditable to storeUserText, which stores the text, tells the views and then emits
 * cellEdited. Resizing keeps m_rows one longer than m_maxRows and its rows one longer than
 * m_maxCols, so header cells exist even in an empty grid. cell() makes no range check of its own
 * for its callers.
 */
#include "spreadsheetmodel.h"

#include "colorref.h"

#include <QBrush>
#include <QDate>
#include <QRegularExpression>

namespace controls {

namespace {

// Column letters as a sheet names its columns when no caption is set: A .. Z, AA ...
QString columnLetters(int col)
{
    // Builds the letters from last to first in base 26 without a zero digit, hence the 1 taken off
    // before both remainder and division. For 28, 27 % 26 = 1 gives B, then 27 / 26 = 1 gives A:
    // AB.
    QString letters;
    for (int rest = col; rest > 0; rest = (rest - 1) / 26)
        letters.prepend(QChar(u'A' + (rest - 1) % 26));
    return letters;
}

} // namespace

SpreadsheetModel::SpreadsheetModel(QObject *parent) : QAbstractTableModel(parent)
{
    // The corner cell exists from the start.
    m_rows.append(QList<SpreadsheetCell>(1));
}

void SpreadsheetModel::setMaxRows(int rows)
{
    if (rows == m_maxRows)
        return;
    if (rows > m_maxRows) {
        // View rows leave out the header row, so growing from 2 to 5 rows announces 2 .. 4. The
        // begin call must precede the change and the end call must follow the new m_maxRows,
        // because views ask for rowCount in response.
        beginInsertRows({}, m_maxRows, rows - 1);
        for (int row = m_maxRows; row < rows; ++row)
            m_rows.append(QList<SpreadsheetCell>(m_maxCols + 1));
        m_maxRows = rows;
        endInsertRows();
    } else {
        beginRemoveRows({}, rows, m_maxRows - 1);
        m_rows.resize(rows + 1);
        m_maxRows = rows;
        endRemoveRows();
    }
}

void SpreadsheetModel::setMaxCols(int cols)
{
    if (cols == m_maxCols)
        return;
    if (cols > m_maxCols)
        beginInsertColumns({}, m_maxCols, cols - 1);
    else
        beginRemoveColumns({}, cols, m_maxCols - 1);
    // Taken before m_maxCols is overwritten, since it selects the end call that matches the begin
    // call.
    const bool growing = cols > m_maxCols;
    for (QList<SpreadsheetCell> &row : m_rows)
        row.resize(cols + 1);
    m_maxCols = cols;
    if (growing)
        endInsertColumns();
    else
        endRemoveColumns();
}

bool SpreadsheetModel::contains(int col, int row) const
{
    return col >= 0 && col <= m_maxCols && row >= 0 && row <= m_maxRows;
}

const SpreadsheetCell &SpreadsheetModel::cell(int col, int row) const
{
    return m_rows.at(row).at(col);
}

SpreadsheetCell &SpreadsheetModel::cell(int col, int row)
{
    return m_rows[row][col];
}

void SpreadsheetModel::cellsChanged(int col1, int row1, int col2, int row2)
{
    // A block can touch headers and body at once, so each part is announced separately. Columns 0
    // .. 2 by rows 0 .. 3 give horizontal sections 0 .. 1, vertical sections 0 .. 2 and body
    // indexes (0, 0) to (2, 1).
    if (row1 == 0 && col2 >= 1)
        Q_EMIT headerDataChanged(Qt::Horizontal, qMax(col1, 1) - 1, col2 - 1);
    if (col1 == 0 && row2 >= 1)
        Q_EMIT headerDataChanged(Qt::Vertical, qMax(row1, 1) - 1, row2 - 1);
    const int firstRow = qMax(row1, 1);
    const int firstCol = qMax(col1, 1);
    // False for a block inside a header, and for the 1 .. 0 range that setProtect passes when
    // there are no rows or columns.
    if (firstRow <= row2 && firstCol <= col2)
        Q_EMIT dataChanged(index(firstRow - 1, firstCol - 1), index(row2 - 1, col2 - 1));
}

void SpreadsheetModel::setProtect(bool protect)
{
    m_protect = protect;
    // No cell has changed, but flags() depends on the protect flag.
    cellsChanged(1, 1, m_maxCols, m_maxRows);
}

bool SpreadsheetModel::isEditable(int col, int row) const
{
    return contains(col, row) && !(m_protect && cell(col, row).locked);
}

std::optional<QString> SpreadsheetModel::accepted(CellType type, const QString &text)
{
    static const QRegularExpression integer(QStringLiteral("^[+-]?\\d+$"));
    static const QRegularExpression decimal(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    static const QRegularExpression date(QStringLiteral("^(\\d{4})[-/](\\d{1,2})[-/](\\d{1,2})$"));
    if (text.isEmpty())
        return text;
    switch (type) {
    case CellType::Integer:
        return integer.match(text).hasMatch() ? std::optional<QString>(text) : std::nullopt;
    case CellType::Float:
        return decimal.match(text).hasMatch() ? std::optional<QString>(text) : std::nullopt;
    case CellType::Date: {
        const QRegularExpressionMatch parts = date.match(text);
        if (!parts.hasMatch())
            return std::nullopt;
        // The pattern checks only the shape; QDate checks the calendar. 2023-2-30 is refused here,
        // while 2024/2/9 is stored as 2024-02-09.
        const QDate day(parts.captured(1).toInt(), parts.captured(2).toInt(), parts.captured(3).toInt());
        return day.isValid() ? std::optional<QString>(day.toString(Qt::ISODate)) : std::nullopt;
    }
    case CellType::Edit:
    case CellType::ComboBox:
    case CellType::CheckBox:
        break;
    }
    return text;
}

bool SpreadsheetModel::toggleCheck(const QModelIndex &index)
{
    const int col = index.column() + 1;
    const int row = index.row() + 1;
    // An invalid index has row and column -1 and would become the corner cell 0, 0, which
    // contains() accepts, so isValid() needs its own test.
    if (!index.isValid() || !isEditable(col, row) || cell(col, row).type != CellType::CheckBox)
        return false;
    storeUserText(col, row, isTicked(cell(col, row).text) ? QStringLiteral("0") : QStringLiteral("1"));
    return true;
}

int SpreadsheetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_maxRows;
}

int SpreadsheetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_maxCols;
}

QVariant SpreadsheetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const SpreadsheetCell &shown = cell(index.column() + 1, index.row() + 1);
    switch (role) {
    case Qt::DisplayRole:
        // A check box's text is its tick state, so it is withheld from display but still given for
        // EditRole.
        return shown.type == CellType::CheckBox ? QVariant() : QVariant(shown.text);
    case Qt::EditRole:
        return shown.text;
    case Qt::BackgroundRole:
        return shown.backColor ? QVariant(QBrush(colorFromRef(*shown.backColor))) : QVariant();
    default:
        return {};
    }
}

bool SpreadsheetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const int col = index.column() + 1;
    const int row = index.row() + 1;
    if (!index.isValid() || role != Qt::EditRole || !isEditable(col, row))
        return false;
    const SpreadsheetCell &target = cell(col, row);
    // Check boxes change through toggleCheck, not through typed text.
    if (target.type == CellType::CheckBox)
        return false;
    const std::optional<QString> text = accepted(target.type, value.toString());
    if (!text)
        return false;
    // An unchanged text also counts as success, though storeUserText then sends no signal.
    storeUserText(col, row, *text);
    return true;
}

Qt::ItemFlags SpreadsheetModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const int col = index.column() + 1;
    const int row = index.row() + 1;
    Qt::ItemFlags itemFlags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (isEditable(col, row) && cell(col, row).type != CellType::CheckBox)
        itemFlags |= Qt::ItemIsEditable;
    return itemFlags;
}

QVariant SpreadsheetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= m_maxCols)
            return {};
        const QString &caption = cell(section + 1, 0).text;
        return caption.isEmpty() ? columnLetters(section + 1) : caption;
    }
    if (section < 0 || section >= m_maxRows)
        return {};
    const QString &marker = cell(0, section + 1).text;
    return marker.isEmpty() ? QString::number(section + 1) : marker;
}

bool SpreadsheetModel::isTicked(const QString &text)
{
    const QString value = text.trimmed();
    if (value.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0)
        return true;
    bool isNumber = false;
    // Empty or non-numeric text fails the conversion and counts as not ticked; "-1" is ticked,
    // "0.0" is not.
    const double number = value.toDouble(&isNumber);
    return isNumber && number != 0.0;
}

void SpreadsheetModel::storeUserText(int col, int row, const QString &text)
{
    if (cell(col, row).text == text)
        return;
    cell(col, row).text = text;
    // Views are told first, so they are up to date when a cellEdited handler runs.
    cellsChanged(col, row, col, row);
    Q_EMIT cellEdited(col, row);
}

} // namespace controls
