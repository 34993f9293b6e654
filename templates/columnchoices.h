#pragma once

#include <QStringList>

namespace templates {

// The names a sheet's header row offers as PDM data columns: the header names told apart
// without regard to case (the first of a kind kept), then trimmed of white space, each distinct
// name once, in column order.
QStringList columnChoices(const QStringList &headerNames);

} // namespace templates
