#pragma once

#include "templates/rowstream.h"

// The rows of a sheet read on a thread of their own, a few hundred at a time, while the caller's
// visitor works on the rows before them: a check of every row then takes about as long as the
// read alone.
namespace importcheck {

// As templates::readRows, with the visitor called on the calling thread, in order. At most a few
// thousand rows wait between the two threads. An error of the read is raised after the rows read
// before it were handed on; the read stops soon after the visitor stops it.
bool readRowsAhead(const QString &path, const QString &sheet, int firstRow,
                   const templates::RowVisitor &visit);

} // namespace importcheck
