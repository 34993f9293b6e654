#pragma once

#include <QColor>
#include <QtGlobal>

namespace controls {

// Colours as the window's procedures write them: 0x00BBGGRR (red in the low byte), or a
// system colour 0x80000000 + index, whose value is taken from the application's palette.
namespace systemcolor {
constexpr quint32 ButtonFace = 0x8000000F;
constexpr quint32 ButtonText = 0x80000012;
constexpr quint32 Highlight = 0x8000000D;
constexpr quint32 HighlightText = 0x8000000E;
constexpr quint32 Window = 0x80000005;
constexpr quint32 WindowText = 0x80000008;
} // namespace systemcolor

// True for the values colorFromRef accepts: a plain colour (high byte 0) or one of the
// system colours named above and the other system indexes up to 30.
bool isValidColorRef(quint32 value);

// The colour for a value; an invalid value raises ControlError 380 (Invalid property value).
QColor colorFromRef(quint32 value);

// The 0x00BBGGRR value of a colour (its alpha is dropped).
quint32 colorRef(const QColor &color);

} // namespace controls
