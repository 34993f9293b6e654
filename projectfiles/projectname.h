#pragma once

#include <QString>

namespace projectfiles {

// The longest project name, in UTF-16 code units.
constexpr qint32 NameLengthLimit = 250;

// Checks a new project's name as a save does: no apostrophe, not longer than NameLengthLimit,
// not empty (blanks count), and free on the server. Raises ProjectFileError with the text the
// window shows for the first rule that fails; the server's own errors pass on.
void checkNewProjectName(const QString &login, const QString &name);

} // namespace projectfiles
