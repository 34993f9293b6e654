/*
 * Finds a list by recordset address and filter text, and calls the builder only on a miss.
 */
#include "valuelistcache.h"

namespace R2OZAVurevuv {

QString ValueListCache::list(const std::shared_ptr<automation::Recordset> &rsData, const QString &sFilter,
                             const std::function<QString()> &build)
{
    const QPair<const automation::Recordset *, QString> key(rsData.get(), sFilter);
    const auto found = m_entries.constFind(key);
    // Addresses get reused, so a hit also needs the weak pointer to lock to this recordset.
    if (found != m_entries.constEnd() && found->recordset.lock() == rsData)
        return found->list;
    const QString built = build();
    m_entries.insert(key, Entry{rsData, built});
    return built;
}

} // namespace R2OZAVurevuv
