#pragma once

#include <QList>

namespace controls {

// Column widths in pixels that fill `available`: the columns first .. last (0-based, within the
// list) share what the others leave beyond their widths, in proportion to their widths, or give
// it up the same way when the widths are too many, none below its least width; the rest keep
// theirs. What the shared columns cannot give up stays lacking. An empty or out-of-range span
// answers the widths as they are. `least` has one entry per width.
QList<int> fitColumnWidths(const QList<int> &widths, const QList<int> &least, int first, int last,
                           int available);

} // namespace controls
