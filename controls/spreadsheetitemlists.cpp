/*
 * Looks a list text up in a most-recently-used queue and builds its string model only on a miss,
 * so equal texts share one model.
 */
#include "spreadsheetitemlists.h"

#include <QStringListModel>

namespace controls {

SpreadsheetItemLists::SpreadsheetItemLists(int capacity) : m_capacity(qMax(capacity, 1)) {}

std::shared_ptr<QStringListModel> SpreadsheetItemLists::items(const QString &list)
{
    for (qsizetype at = 0; at < m_lists.size(); ++at) {
        if (m_lists.at(at).list == list) {
            m_lists.move(at, 0);
            return m_lists.constFirst().items;
        }
    }
    // Splitting an empty string would give one empty item.
    const QStringList entries = list.isEmpty() ? QStringList() : list.split(QLatin1Char('\t'));
    auto items = std::make_shared<QStringListModel>(entries);
    m_lists.prepend({list, items});
    if (m_lists.size() > m_capacity)
        m_lists.removeLast();
    return items;
}

} // namespace controls
