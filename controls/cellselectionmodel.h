#pragma once

#include <QItemSelectionModel>

#include <functional>

namespace controls {

// A selection model that asks before its current index moves: the gate answers whether the
// move from the current index to the new one may take place.
class CellSelectionModel : public QItemSelectionModel
{
public:
    using Gate = std::function<bool(const QModelIndex &from, const QModelIndex &to)>;

    CellSelectionModel(QAbstractItemModel *model, Gate gate, QObject *parent);

    void setCurrentIndex(const QModelIndex &index, QItemSelectionModel::SelectionFlags command) override;

private:
    Gate m_gate;
};

} // namespace controls
