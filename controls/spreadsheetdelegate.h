#pragma once

#include "spreadsheetitemlists.h"

#include <QColor>
#include <QPointer>
#include <QStyledItemDelegate>

namespace controls {

class SpreadsheetModel;

// Draws the grid's cells (back colour, text, check boxes centred or at the left as each cell
// says, grid lines, borders) and gives each kind of cell its editor: a line for text, date and
// number cells, a SpreadsheetComboEditor for combo-box cells over the cell's item list, split
// once per distinct list and shared. Check boxes have no editor: a click or Space on the
// current cell ticks or clears them.
//
// An edit the user ends without typing (or picking) leaves the cell as stored. comboChosen
// fires after a combo-box cell took an entry of its list from the user: picked, or typed and
// confirmed (Return, or leaving the cell); a typed text that is no entry is dropped, the empty
// text is taken. closedByReturn(editor) answers, while the editor closes, whether the user
// ended the edit with Return (in the editor or in a list of its own).
class SpreadsheetDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    SpreadsheetDelegate(SpreadsheetModel *model, QObject *parent);

    QColor gridColor() const { return m_gridColor; }
    void setGridColor(const QColor &color) { m_gridColor = color; }

    // The editor open now, or nullptr.
    QWidget *openEditor() const { return m_openEditor.data(); }
    bool closedByReturn(const QWidget *editor) const { return editor && editor == m_returnedEditor; }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void destroyEditor(QWidget *editor, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    // A text too wide for its cell breaks at its blanks only, and a word still too wide is
    // elided: a word is never split between its letters (full-width letters would otherwise
    // break anywhere).
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

Q_SIGNALS:
    void comboChosen(const QModelIndex &index);

protected:
    bool eventFilter(QObject *object, QEvent *event) override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

private:
    SpreadsheetModel *m_model;
    QColor m_gridColor;
    mutable QPointer<QWidget> m_openEditor;
    mutable QPointer<QWidget> m_returnedEditor;
    mutable SpreadsheetItemLists m_itemLists;
};

} // namespace controls
