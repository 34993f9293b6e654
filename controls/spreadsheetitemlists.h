#pragma once

#include <QList>
#include <QString>

#include <memory>

class QStringListModel;

namespace controls {

// The item lists of a grid's combo-box cells, each split once and shared by every editor
// that offers it. Lists are keyed by their TAB-separated text (a leading TAB gives an empty
// first item; the empty text no items). The last `capacity` lists asked for are kept; an
// editor holding a list that was dropped keeps it until it closes.
class SpreadsheetItemLists
{
public:
    explicit SpreadsheetItemLists(int capacity = 8);

    std::shared_ptr<QStringListModel> items(const QString &list);
    int size() const { return m_lists.size(); }

private:
    struct Entry
    {
        QString list;
        std::shared_ptr<QStringListModel> items;
    };

    int m_capacity;
    QList<Entry> m_lists; // most recently used first
};

} // namespace controls
