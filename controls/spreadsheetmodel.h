#pragma once

#include "spreadsheetcell.h"

#include <QAbstractTableModel>
#include <QList>

namespace controls {

// The cells of the grid, header row 0 and header column 0 included, as a table model whose
// index (r, c) is grid cell (column c + 1, row r + 1); the header cells feed headerData.
// Code changes cells through cell() and announces them with cellsChanged(); setData is what
// the user's edits go through: it checks the text against the cell's kind and fires
// cellEdited when the text changed.
class SpreadsheetModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit SpreadsheetModel(QObject *parent = nullptr);

    int maxRows() const { return m_maxRows; }
    int maxCols() const { return m_maxCols; }
    // Rows or columns added get empty default cells; the ones removed are forgotten.
    void setMaxRows(int rows);
    void setMaxCols(int cols);

    // col 0 .. maxCols(), row 0 .. maxRows().
    bool contains(int col, int row) const;
    const SpreadsheetCell &cell(int col, int row) const;
    SpreadsheetCell &cell(int col, int row);
    // Repaints cells (and headers) of the block after code changed them.
    void cellsChanged(int col1, int row1, int col2, int row2);

    bool protect() const { return m_protect; }
    void setProtect(bool protect);
    // A locked cell refuses the user's edits while the protect flag is on.
    bool isEditable(int col, int row) const;

    // Whether a user's text fits a cell kind: Date takes yyyy-MM-dd (also with / and one-digit
    // month or day), Float and Integer decimal numbers with an optional sign, in ASCII digits
    // with a dot as the decimal point whatever the locale; every kind takes the empty text.
    // accepted() answers the text as stored (dates as yyyy-MM-dd).
    static std::optional<QString> accepted(CellType type, const QString &text);

    // The user ticks or clears a check-box cell; false when the cell is not an editable check box.
    bool toggleCheck(const QModelIndex &index);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // A check-box cell is ticked when its text is a non-zero number or "True" (any case).
    static bool isTicked(const QString &text);

Q_SIGNALS:
    void cellEdited(int col, int row);

private:
    void storeUserText(int col, int row, const QString &text);

    int m_maxRows = 0;
    int m_maxCols = 0;
    bool m_protect = true;
    QList<QList<SpreadsheetCell>> m_rows; // [row][col], 0 .. max
};

} // namespace controls
