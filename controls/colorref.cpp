#include "colorref.h"

#include "controlerror.h"

#include <QGuiApplication>
#include <QPalette>

namespace controls {

namespace {

constexpr quint32 SystemFlag = 0x80000000;
constexpr quint32 LastSystemIndex = 30;

// Palette roles standing for the system colour indexes; indexes without a palette
// counterpart take the nearest role.
QPalette::ColorRole systemRole(quint32 index)
{
    switch (index) {
    case 5: // window background
        return QPalette::Base;
    case 7: // menu text
    case 8: // window text
        return QPalette::Text;
    case 9:  // caption text
    case 18: // button text
        return QPalette::ButtonText;
    case 13:
        return QPalette::Highlight;
    case 14:
        return QPalette::HighlightedText;
    case 16: // button shadow
        return QPalette::Mid;
    case 17: // grey text
        return QPalette::PlaceholderText;
    case 20: // button highlight
        return QPalette::Light;
    case 21: // 3D dark shadow
        return QPalette::Shadow;
    case 23:
        return QPalette::ToolTipText;
    case 24:
        return QPalette::ToolTipBase;
    case 15: // button face
        return QPalette::Button;
    default: // desktop, captions, borders, menus, workspace: the window's own colour
        return QPalette::Window;
    }
}

} // namespace

bool isValidColorRef(quint32 value)
{
    if (value & SystemFlag)
        return (value & ~SystemFlag) <= LastSystemIndex;
    return (value & 0xFF000000) == 0;
}

QColor colorFromRef(quint32 value)
{
    if (!isValidColorRef(value))
        throw ControlError::standard(error::InvalidPropertyValue);
    if (value & SystemFlag)
        return QGuiApplication::palette().color(systemRole(value & ~SystemFlag));
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

quint32 colorRef(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return static_cast<quint32>(rgb.red()) | (static_cast<quint32>(rgb.green()) << 8) |
           (static_cast<quint32>(rgb.blue()) << 16);
}

} // namespace controls
