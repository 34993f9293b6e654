/*
 * Runs fitColumnWidths over a table of cases: the columns from first to last, both included, share
 * whatever room the other columns leave, and none of them goes below its least width.
 */
#include "controls/columnfit.h"

#include <gtest/gtest.h>

using controls::fitColumnWidths;

namespace {

struct FitCase
{
    const char *name;
    QList<int> widths;
    QList<int> least;
    int first;
    int last;
    int available;
    QList<int> fitted;
};

TEST(ColumnFit, TheSharingColumnsFillTheRoomInProportionWithinTheirLeastWidths)
{
    // In the first case columns 0 and 3 keep 140 of 540, so 400 is shared at 50 to 150, giving 100
    // and 300. In the fourth, 100 is left for two equal columns; one stops at its least of 90 and
    // the other gets 10.
    const FitCase cases[] = {
        {"spareInProportion", {100, 50, 150, 40}, {10, 10, 10, 10}, 1, 2, 540, {100, 100, 300, 40}},
        {"lackInProportion", {100, 100, 100}, {10, 10, 10}, 1, 2, 250, {100, 75, 75}},
        {"roundingKeepsTheTotal", {10, 10, 10}, {1, 1, 1}, 0, 1, 31, {11, 10, 10}},
        {"aColumnAtItsLeastLeavesTheRestToTheOthers",
         {100, 100, 100},
         {10, 90, 10},
         1,
         2,
         200,
         {100, 90, 10}},
        {"whatCannotBeGivenUpStaysLacking", {100, 100, 100}, {10, 90, 90}, 1, 2, 100, {100, 90, 90}},
        {"exactFitChangesNothing", {30, 40}, {1, 1}, 0, 1, 70, {30, 40}},
        {"noSpan", {30, 40}, {1, 1}, 1, 0, 500, {30, 40}},
        {"spanPastTheColumns", {30, 40}, {1, 1}, 1, 2, 500, {30, 40}},
        {"zeroWidthsShareEqually", {0, 0}, {0, 0}, 0, 1, 10, {5, 5}},
    };
    for (const FitCase &row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(fitColumnWidths(row.widths, row.least, row.first, row.last, row.available), row.fitted);
    }
}

} // namespace
