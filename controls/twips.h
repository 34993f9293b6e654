#pragma once

namespace controls {

// Positions and sizes of controls are given in twips (1440 to the logical inch). A control keeps
// its geometry in whole pixels, so a length in twips is rounded to the nearest pixel and read
// back as that pixel count times the twips per pixel.

// Twips per pixel of the primary screen: 1440 divided by its logical DPI (15 at 96 DPI), or 15
// when there is no screen. An override set with setTwipsPerPixel takes the screen's place.
double twipsPerPixelX();
double twipsPerPixelY();

// Makes every control use the given twips per pixel (tests, or a host that scales by itself).
// Values of 0 or less restore the screen's values.
void setTwipsPerPixel(double x, double y);

// Conversions with the current twips per pixel; twips to pixels rounds to the nearest pixel.
int twipsToPixelsX(double twips);
int twipsToPixelsY(double twips);
double pixelsToTwipsX(int pixels);
double pixelsToTwipsY(int pixels);

// Sets the twips per pixel for as long as the guard lives and brings back the previous values.
class TwipsPerPixelScope
{
public:
    TwipsPerPixelScope(double x, double y);
    ~TwipsPerPixelScope();
    TwipsPerPixelScope(const TwipsPerPixelScope &) = delete;
    TwipsPerPixelScope &operator=(const TwipsPerPixelScope &) = delete;

private:
    double m_previousX;
    double m_previousY;
};

} // namespace controls
