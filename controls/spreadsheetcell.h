#pragma once

#include <QFlags>
#include <QString>

#include <array>
#include <optional>

namespace controls {

// Kinds of grid cells by the codes the window stores ("ControlType"). A cell's kind decides
// its editor: a text line for Edit, a date line (yyyy-MM-dd) for Date, a number line for Float
// and Integer, a drop-down list for ComboBox, a check box for CheckBox.
enum class CellType : int
{
    Date = 0,
    Edit = 1,
    Float = 2,
    Integer = 3,
    ComboBox = 8,
    CheckBox = 10,
};

bool isCellType(int code);

enum class BorderStyle : int
{
    None = 0,
    Solid = 1,
    Dash = 2,
    Dot = 3,
};

enum class BorderEdge : int
{
    Left = 1,
    Right = 2,
    Top = 4,
    Bottom = 8,
};
Q_DECLARE_FLAGS(BorderEdges, BorderEdge)
Q_DECLARE_OPERATORS_FOR_FLAGS(BorderEdges)

// What clearing a block removes: the texts, the formats (kind, item list, lock, colour,
// borders, resize mode, check-box placement), or both.
enum class ClearScope
{
    Text,
    Format,
    TextAndFormat,
};

struct CellBorder
{
    BorderStyle style = BorderStyle::None;
    quint32 color = 0;

    bool operator==(const CellBorder &) const = default;
};

// One cell of the grid with everything the grid keeps for it.
struct SpreadsheetCell
{
    QString text;
    CellType type = CellType::Edit;
    QString comboList;
    bool locked = false;
    std::optional<quint32> backColor;
    std::array<CellBorder, 4> borders; // left, right, top, bottom
    int userResize = 0;                // 0 the sheet's default, 1 resizable, 2 fixed
    bool checkCenter = false;          // a check box drawn in the middle, else at the left

    void clearFormat()
    {
        type = CellType::Edit;
        comboList.clear();
        locked = false;
        backColor.reset();
        borders = {};
        userResize = 0;
        checkCenter = false;
    }
};

// Index of an edge in SpreadsheetCell::borders.
int borderIndex(BorderEdge edge);

} // namespace controls
