/*
 * Finds a text by recordset address and filter, and calls make only on a miss.
 */
#include "recordsettextcache.h"

namespace R2OZAVurevuv {

QString RecordsetTextCache::text(const std::shared_ptr<automation::Recordset> &rsData, const QString &sFilter,
                                 const std::function<QString()> &make)
{
    const QPair<const automation::Recordset *, QString> key(rsData.get(), sFilter);
    const auto found = m_entries.constFind(key);
    // A new recordset can get the address of a freed one; the old entry's weak pointer then locks
    // to null and the text is made again.
    if (found != m_entries.constEnd() && found->recordset.lock() == rsData)
        return found->text;
    const QString made = make();
    m_entries.insert(key, Entry{rsData, made});
    return made;
}

} // namespace R2OZAVurevuv
