/*
 * Converts between twips and whole pixels, separately for each axis, using an override if one is
 * set and the primary screen's DPI if not. The overrides are shared by the whole program.
 */
#include "twips.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace controls {

namespace {

constexpr double TwipsPerInch = 1440.0;
constexpr double FallbackTwipsPerPixel = 15.0;

// 0 means no override.
double overrideX = 0.0;
double overrideY = 0.0;

double screenTwipsPerPixel(bool horizontal)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return FallbackTwipsPerPixel;
    const double dpi = horizontal ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY();
    return dpi > 0.0 ? TwipsPerInch / dpi : FallbackTwipsPerPixel;
}

} // namespace

double twipsPerPixelX()
{
    return overrideX > 0.0 ? overrideX : screenTwipsPerPixel(true);
}

double twipsPerPixelY()
{
    return overrideY > 0.0 ? overrideY : screenTwipsPerPixel(false);
}

void setTwipsPerPixel(double x, double y)
{
    overrideX = x > 0.0 ? x : 0.0;
    overrideY = y > 0.0 ? y : 0.0;
}

int twipsToPixelsX(double twips)
{
    // At 15 twips per pixel, 100 twips give 6.67, rounded to 7 pixels, which read back as 105
    // twips.
    return static_cast<int>(std::lround(twips / twipsPerPixelX()));
}

int twipsToPixelsY(double twips)
{
    return static_cast<int>(std::lround(twips / twipsPerPixelY()));
}

double pixelsToTwipsX(int pixels)
{
    return pixels * twipsPerPixelX();
}

double pixelsToTwipsY(int pixels)
{
    return pixels * twipsPerPixelY();
}

// Saves the raw overrides, 0 included, so the end of the scope can return to following the screen.
// Nested scopes must end in reverse order.
TwipsPerPixelScope::TwipsPerPixelScope(double x, double y) : m_previousX(overrideX), m_previousY(overrideY)
{
    setTwipsPerPixel(x, y);
}

TwipsPerPixelScope::~TwipsPerPixelScope()
{
    setTwipsPerPixel(m_previousX, m_previousY);
}

} // namespace controls
