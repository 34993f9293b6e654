#pragma once

#include <QColor>
#include <QPointer>
#include <QStyledItemDelegate>

namespace controls {

class SpreadsheetModel;

// Draws the grid's cells (back colour, text, centred check boxes, grid lines, borders) and
// gives each kind of cell its editor: a line for text, date and number cells, a drop-down list
// for combo-box cells. Check boxes have no editor: a click or Space on the current cell ticks
// or clears them. comboChosen fires after the user picked an entry of a combo-box cell and the
// cell took it.
class SpreadsheetDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    SpreadsheetDelegate(SpreadsheetModel *model, QObject *parent);

    QColor gridColor() const { return m_gridColor; }
    void setGridColor(const QColor &color) { m_gridColor = color; }

    // The editor open now, or nullptr.
    QWidget *openEditor() const { return m_openEditor.data(); }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

Q_SIGNALS:
    void comboChosen(const QModelIndex &index);

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

private:
    SpreadsheetModel *m_model;
    QColor m_gridColor;
    mutable QPointer<QWidget> m_openEditor;
};

} // namespace controls
