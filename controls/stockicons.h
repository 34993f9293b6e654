#pragma once

#include <QIcon>

namespace controls {

// The 16 x 16 images of the window's tools and tree nodes. Each comes from the desktop's
// icon theme when the theme has it, otherwise it is drawn here.
enum class StockIcon
{
    New,
    Save,
    Delete,
    Modify,
    Copy,
    Sync,
    Return,
    Close,
    Open,
    FolderClosed,
    FolderOpen,
    Document,
    DocumentSelected,
    AutoMatch,
    Undo,
    Export,
    Import,
};

QIcon stockIcon(StockIcon icon);

// The drawn image alone, without looking at the theme.
QIcon drawnStockIcon(StockIcon icon);

} // namespace controls
