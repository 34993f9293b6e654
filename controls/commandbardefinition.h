#pragma once

#include <QIcon>
#include <QKeySequence>
#include <QString>

namespace controls {

enum class BandKind
{
    MenuBar,   // a row of menu headers, each opening a pop-up band
    ToolBar,   // a row of tool buttons
    PopupMenu, // a drop-down menu, opened from a menu header
};

// One band of the command bar's table, in the order the bands are laid out.
struct BandDefinition
{
    QString name;
    BandKind kind = BandKind::ToolBar;
    QString caption;
};

// One appearance of a tool in a band. The same tool name may appear in several bands, each
// appearance with its own caption, hint and icon; all of them are the same command.
struct ToolDefinition
{
    QString band;
    QString name;
    QString caption;
    QString hint;          // empty: no hint
    QIcon icon;            // null: no icon
    QKeySequence shortcut; // empty: none
    bool separatorBefore = false;
    QString opensBand; // a menu header's pop-up band; only in a menu bar band
};

} // namespace controls
