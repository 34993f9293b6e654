#pragma once

#include "compoundfile.h"

#include <QHash>
#include <QString>

#include <set>

namespace templates {

// The texts of the shared-string table (SST record at `position`) at the given indexes. The table
// is read only as far as the last index wanted, and only the texts wanted are decoded. Raises
// Problem::Damaged when the table ends before that index.
QHash<quint32, QString> readSharedStrings(const CompoundStream &stream, qint64 position,
                                          const std::set<quint32> &wanted);

} // namespace templates
