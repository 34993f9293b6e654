#pragma once

#include "automation/recordset.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>

namespace R2OZAVurevuv {

// Texts derived from a base-data recordset under a filter (the item list of a default-value
// cell, the name behind a code), each made once and then answered to every row that asks for
// it again. Base-data recordsets are fetched once per window and not changed afterwards, so a
// text stays valid as long as its recordset lives; an entry whose recordset has gone is made
// again.
class RecordsetTextCache
{
public:
    // The text for the recordset under the given filter, from `make` the first time.
    QString text(const std::shared_ptr<automation::Recordset> &rsData, const QString &sFilter,
                 const std::function<QString()> &make);

private:
    struct Entry
    {
        std::weak_ptr<automation::Recordset> recordset;
        QString text;
    };

    QHash<QPair<const automation::Recordset *, QString>, Entry> m_entries;
};

} // namespace R2OZAVurevuv
