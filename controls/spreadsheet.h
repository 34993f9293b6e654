#pragma once

#include "control.h"
#include "spreadsheetcell.h"

#include <QHash>

class QKeyEvent;
class QTableView;

namespace controls {

class SpreadsheetDelegate;
class SpreadsheetModel;

// A spreadsheet grid: data rows 1 .. maxRows() and columns 1 .. maxCols(), a header row 0
// (column captions) and a header column 0 (row markers).
//
// Addressing. Most properties act on the addressed cell (col(), row()) or, while block mode
// is on, on the block col() .. col2() x row() .. row2() (in either order). A column or row of
// -1 stands for every data column or row (1 .. max). Writes to cells outside the sheet are
// ignored; reads of such cells answer the defaults (empty text, kind Edit, unlocked, white).
// Reads take the addressed cell (col(), row()) whatever the block, a -1 reading as 1. setCol,
// setRow, setCol2 and setRow2 take -1 or more (less raises ControlError 380).
//
// Cells. Every cell starts as an unlocked Edit cell with an empty text, no item list, the
// white back colour and its check box (when it is one) at the left. The kind codes are those
// of CellType (an unknown code raises 380); a combo-box cell offers the items of its
// TAB-separated item list (a leading TAB gives an empty first item; an empty list no items).
// A check-box cell keeps "1" or "0" as its text: value() answers "1" when it is ticked,
// setValue ticks it for a non-zero number or "True". Other cells' value is their text. Code
// may write any text into any cell; the user's edits must fit the kind (see
// SpreadsheetModel::accepted: dates as yyyy-MM-dd, numbers in ASCII digits with a dot as the
// decimal point whatever the locale) or are dropped.
//
// Editing. Typing, F2 or a double click opens the editor of an editable cell (Return ends
// it, Escape drops it; typing replaces the text shown); a click or Space on the current
// check-box cell ticks or clears it. An edit the user ends without typing or picking leaves
// the cell's stored text as it is, also when that text does not fit the kind. Return, also
// the one that ends an edit, then moves to the cell below (not past the last row). Delete and
// Backspace on the current cell, with no editor open, clear an editable cell's text as an
// edit of the user's would (check boxes and locked cells stay as they are).
//
// Combo-box cells. A click on the current combo-box cell, F4 or Alt+Down opens its list at
// once. Each distinct item list is split once and shared by the cells that offer it, so that
// lists of 100,000 items open at once. The editor's text line filters: typing (into the
// current cell, the open editor or its open list) shows the items that contain the typed
// text, letter case ignored, the best one highlighted (the item the text names, else the
// first that starts with it, else the first). Picking an item (click, or arrow keys
// and Return) ends the edit with it, and Return in the list of matches ends it with the
// highlighted item; Return in the line, or leaving the cell, ends the edit with the typed
// text when it names an item (letter case ignored; the cell takes the item's spelling) or is
// empty, and leaves the cell as it was for any other text.
//
// Locks. With the protect flag on (the default) the user cannot edit a locked cell nor give
// it an editor; code still writes it.
//
// Active cell. The cell the user is in (activeCol(), activeRow()); (1, 1) while there is none.
// setActiveCell moves it by code without any notification.
//
// Widths. Column widths are in characters; one character is characterWidth() pixels (the
// grid font's average character width unless set), so twipsToColWidth(t) is
// t / twipsPerPixelX() / characterWidth(). New columns are 9 characters wide; column 0, the
// row-marker column, keeps the width of its markers until a width is set. A column is shown
// at least as wide as its caption's longest word needs: captions wrap at their blanks and the
// header row grows to hold the lines; colWidth() answers the width set whatever is shown.
//
// Notifications, for the user's actions only:
// - changed(col, row): the user changed a cell's text (typed, picked, ticked);
// - leaveCell(col, row, newCol, newRow, cancel): the active cell is about to move; setting
//   cancel keeps it where it is. newCol and newRow are -1 when the focus leaves the grid
//   (then cancel has no effect). The user's first move leaves (1, 1);
// - comboSelChange(col, row): the user picked or typed an item of a combo-box cell, which
//   already holds it (changed, when the text changed, comes first). Picking the item the
//   cell holds reports it too; taking the empty text that is no item reports changed only.
//
// Type name "Spreadsheet". backColor and setBackColor act on the addressed cells.
class Spreadsheet : public Control
{
    Q_OBJECT

public:
    explicit Spreadsheet(const QString &name, QWidget *parent = nullptr);
    ~Spreadsheet() override;

    int maxRows() const;
    int maxCols() const;
    // A negative count raises ControlError 380.
    void setMaxRows(int rows);
    void setMaxCols(int cols);

    int col() const { return m_col; }
    int row() const { return m_row; }
    int col2() const { return m_col2; }
    int row2() const { return m_row2; }
    void setCol(int col);
    void setRow(int row);
    void setCol2(int col);
    void setRow2(int row);
    bool blockMode() const { return m_blockMode; }
    void setBlockMode(bool on) { m_blockMode = on; }

    QString text() const;
    void setText(const QString &text);
    QString value() const;
    void setValue(const QString &value);
    int cellType() const;
    void setCellType(int code);
    void setCellType(CellType type) { setCellType(static_cast<int>(type)); }
    QString typeComboBoxList() const;
    void setTypeComboBoxList(const QString &items);
    bool lock() const;
    void setLock(bool locked);
    // Where the check box of a check-box cell is drawn: centred in the cell when on, at its
    // left with a small margin when off (the default). A format of the addressed cells.
    bool typeCheckCenter() const;
    void setTypeCheckCenter(bool center);
    // The user-resize mode of the addressed cells: 0 the sheet's default (columns resizable),
    // 1 resizable, 2 fixed. A column whose header cell is fixed cannot be resized by the user.
    // Other values raise ControlError 380.
    int userResize() const;
    void setUserResize(int mode);
    quint32 backColor() const override;
    void setBackColor(quint32 value) override;

    // One cell, whatever is addressed; header cells included.
    QString cellText(int col, int row) const;
    void setCellText(int col, int row, const QString &text);

    bool protect() const;
    void setProtect(bool protect);

    int activeCol() const;
    int activeRow() const;
    // A cell outside the data area raises ControlError 380.
    void setActiveCell(int col, int row);

    double colWidth(int col) const;
    // A negative width, or a column outside 0 .. maxCols(), raises ControlError 380.
    void setColWidth(int col, double characters);
    double twipsToColWidth(double twips) const;
    double characterWidth() const;
    // Pixels per width unit; 0 or less goes back to the font's average character width.
    void setCharacterWidth(double pixels);
    // The columns first .. last fill the grid: they share the width the view has beyond the
    // columns' widths, or give up what it lacks, in proportion to their widths and never below
    // their captions' widths. 0, 0 (the default) leaves every column at its own width. A
    // negative column, or last before first, raises ControlError 380.
    void setSpareWidthColumns(int first, int last);

    // Clears the block (same -1 rules as addressing, corners in either order).
    void clearRange(int col, int row, int col2, int row2, ClearScope scope);

    // Draws (or with BorderStyle::None removes) the given edges of every cell of the block.
    void setCellBorder(int col, int row, int col2, int row2, BorderEdges edges, quint32 color,
                       BorderStyle style);
    CellBorder cellBorder(int col, int row, BorderEdge edge) const;

    // The colour of the grid's own lines; starts as 0x00C0C0C0.
    quint32 gridColor() const { return m_gridColor; }
    void setGridColor(quint32 color);

    // The grid's view and the editor open in it (nullptr when none), for user input in tests.
    QTableView *view() const { return m_view; }
    QWidget *activeEditor() const;

Q_SIGNALS:
    void changed(int col, int row);
    void leaveCell(int col, int row, int newCol, int newRow, bool &cancel);
    void comboSelChange(int col, int row);

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Range
    {
        int col1;
        int row1;
        int col2;
        int row2;
        bool isEmpty() const { return col1 > col2 || row1 > row2; }
    };

    Range addressed() const;
    Range resolve(int colA, int rowA, int colB, int rowB) const;
    const SpreadsheetCell &readCell() const;
    template <typename Change> void changeCells(const Range &range, Change change);
    void applyRowMarkerWidth();
    // The width a column's caption needs with its longest word on one line, in pixels.
    int captionWidth(int col) const;
    void layoutColumns();
    void fitHeaderHeight();
    bool belongsToGrid(const QWidget *widget) const;
    bool allowMove(const QModelIndex &from, const QModelIndex &to);
    // The grid's own keys in the current cell; answers whether the key was one of them.
    bool handleKey(const QKeyEvent &key);
    // Opens the editor of an editable combo-box cell with its list shown; other cells stay as they are.
    void openList(const QModelIndex &index);
    // Makes the cell below the current one current, as a user's move; nothing in the last row.
    void moveDown();
    void checkAddress(int value) const;

    SpreadsheetModel *m_model;
    SpreadsheetDelegate *m_delegate;
    QTableView *m_view;
    int m_col = 1;
    int m_row = 1;
    int m_col2 = 1;
    int m_row2 = 1;
    bool m_blockMode = false;
    bool m_movingByCode = false;
    quint32 m_gridColor = 0x00C0C0C0;
    double m_characterWidth = 0.0;
    int m_spareFirst = 0;
    int m_spareLast = 0;
    QHash<int, double> m_colWidths;
};

} // namespace controls
