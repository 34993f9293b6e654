#pragma once

#include "automation/recordset.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>

namespace R2OZAVurevuv {

// The item lists of the default-value cells, one per base-data recordset and filter, built once
// and then shared by every row that offers the same list. Base-data recordsets are fetched once
// per window and not changed afterwards, so a list stays valid as long as its recordset lives;
// an entry whose recordset has gone is built again.
class ValueListCache
{
public:
    // The list for the recordset under the given filter, from `build` the first time.
    QString list(const std::shared_ptr<automation::Recordset> &rsData, const QString &sFilter,
                 const std::function<QString()> &build);

private:
    struct Entry
    {
        std::weak_ptr<automation::Recordset> recordset;
        QString list;
    };

    QHash<QPair<const automation::Recordset *, QString>, Entry> m_entries;
};

} // namespace R2OZAVurevuv
