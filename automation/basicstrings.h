#pragma once

#include <QString>

namespace automation {

// Basic's Trim: removes blanks (U+0020 only, not tabs or line breaks) at both ends.
QString Trim(const QString &text);

} // namespace automation
