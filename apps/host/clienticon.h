#pragma once

#include <QIcon>

namespace host {

// The icon of the client's windows, the one the desktop entry names (packaging/pdm-client.svg,
// built into the program). Drawing it needs Qt's SVG plugins.
QIcon clientIcon();

} // namespace host
