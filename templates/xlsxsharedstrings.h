#pragma once

#include "ziparchive.h"

#include <QHash>
#include <QString>

#include <set>

namespace templates::xlsx {

// The texts of the shared-string part at the given indexes, phonetic guides left out. The part is
// read only as far as the last index wanted. Raises Problem::Damaged when it ends before that
// index.
QHash<quint32, QString> readSharedStrings(const ZipArchive &archive, const QString &part,
                                          const std::set<quint32> &wanted);

} // namespace templates::xlsx
