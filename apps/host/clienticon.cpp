/*
 * Loads the window icon from an SVG in the program's Qt resources.
 */
#include "clienticon.h"

namespace host {

QIcon clientIcon()
{
    return QIcon(QStringLiteral(":/pdm-import/pdm-client.svg"));
}

} // namespace host
