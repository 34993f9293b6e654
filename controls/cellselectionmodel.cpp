/*
 * Lets a callback veto a move of the current index; a refused move also drops the selection change
 * that came with it.
 */
#include "cellselectionmodel.h"

namespace controls {

CellSelectionModel::CellSelectionModel(QAbstractItemModel *model, Gate gate, QObject *parent)
    : QItemSelectionModel(model, parent), m_gate(std::move(gate))
{}

void CellSelectionModel::setCurrentIndex(const QModelIndex &index,
                                         QItemSelectionModel::SelectionFlags command)
{
    // Setting the same index again skips the gate but still reaches the base class, since command
    // may change the selection.
    if (index != currentIndex() && !m_gate(currentIndex(), index))
        return;
    QItemSelectionModel::setCurrentIndex(index, command);
}

} // namespace controls
