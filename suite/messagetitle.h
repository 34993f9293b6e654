#pragma once

#include <QString>

namespace suite {

// The title of the platform's own message windows: "Tessaly提示" in the current language,
// looked up in the client's resource file ("V2Ododuviredi") the way the client's own messages
// are; the text itself when there is no translation.
QString messageTitle();

} // namespace suite
