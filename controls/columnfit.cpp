#include "columnfit.h"

#include <cmath>

namespace controls {

QList<int> fitColumnWidths(const QList<int> &widths, const QList<int> &least, int first, int last,
                           int available)
{
    QList<int> fitted = widths;
    if (first < 0 || last < first || last >= widths.size() || least.size() != widths.size())
        return fitted;
    int total = 0;
    for (const int width : widths)
        total += width;
    int spare = available - total;
    // Each round shares the rest among the columns that can still take part; a column that
    // reaches its least width drops out, so the rounds are at most as many as the columns.
    for (int round = 0; round <= last - first + 1 && spare != 0; ++round) {
        int sharing = 0;
        for (int col = first; col <= last; ++col) {
            if (spare > 0 || fitted.at(col) > least.at(col))
                sharing += qMax(fitted.at(col), 1);
        }
        if (sharing == 0)
            break;
        const int share = spare;
        int lastSharing = -1;
        for (int col = first; col <= last; ++col) {
            if (spare < 0 && fitted.at(col) <= least.at(col))
                continue;
            const int part = int(std::lround(double(share) * qMax(fitted.at(col), 1) / sharing));
            const int width = qMax(fitted.at(col) + part, least.at(col));
            spare -= width - fitted.at(col);
            fitted[col] = width;
            lastSharing = col;
        }
        // Rounding leaves a pixel or two: the last column that shared takes it, within its least.
        if (lastSharing >= 0) {
            const int width = qMax(fitted.at(lastSharing) + spare, least.at(lastSharing));
            spare -= width - fitted.at(lastSharing);
            fitted[lastSharing] = width;
        }
    }
    return fitted;
}

} // namespace controls
