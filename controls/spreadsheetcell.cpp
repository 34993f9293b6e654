/*
 * Accepts the listed kind codes, so gaps such as 4 to 7 and 9 answer false, and turns an edge's
 * flag value into its array slot: Bottom, 8, gives 3.
 */
#include "spreadsheetcell.h"

namespace controls {

bool isCellType(int code)
{
    switch (static_cast<CellType>(code)) {
    case CellType::Date:
    case CellType::Edit:
    case CellType::Float:
    case CellType::Integer:
    case CellType::ComboBox:
    case CellType::CheckBox:
        return true;
    }
    return false;
}

int borderIndex(BorderEdge edge)
{
    switch (edge) {
    case BorderEdge::Left:
        return 0;
    case BorderEdge::Right:
        return 1;
    case BorderEdge::Top:
        return 2;
    case BorderEdge::Bottom:
        break;
    }
    return 3;
}

} // namespace controls
