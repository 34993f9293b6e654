#pragma once

#include "rowchecker.h"
#include "templates/rowstream.h"

#include <QHash>

#include <array>
#include <functional>
#include <vector>

// The check of a whole export: every data row of a sheet through a RowChecker, from the first to
// the last, whatever is wrong with them.
namespace importcheck {

struct Summary
{
    qint64 rowsRead = 0;
    qint64 rowsWithoutFault = 0;
    qint64 rowsWithFaults = 0;
    qint64 warnings = 0;
    // Faults and warnings of each cause, by Cause.
    std::array<qint64, CauseCount> byCause{};
};

// The most faults and warnings a report lists; all are counted.
inline constexpr qsizetype maxListedFaults = 10000;

// The faults and warnings only the whole file shows, by row, kept compactly: a cycle of a
// million links holds its text once.
class WholeFileFindings
{
public:
    // Findings are added in row order.
    void add(const Fault &fault);
    QList<Fault> ofRow(int row) const;
    bool isEmpty() const { return m_rows.empty(); }

private:
    std::vector<std::pair<int, quint32>> m_rows; // row, index into m_faults
    QList<Fault> m_faults;                       // each distinct finding once, its row 0
    QHash<QString, quint32> m_known;             // by cause and text
};

struct Report
{
    Summary summary;
    // The file's faults first, then those of the rows in row order; at most maxListedFaults.
    QList<Fault> faults;
    qint64 faultsNotListed = 0;
    // The check was cancelled before the end: the figures hold for the rows read.
    bool cancelled = false;
    // For a second read that writes rows out.
    WholeFileFindings wholeFile;

    // Whether anything is more than a warning.
    bool hasFaults() const;
};

struct CheckOptions
{
    // Polled between rows: true ends the read, the report being marked cancelled.
    std::function<bool()> cancelled;
    // Told how far the read has come, now and then.
    std::function<void(const templates::ReadProgress &)> progress;
    // Each data row as checked.
    std::function<void(const CheckedRow &)> checkedRow;
    // A report of an earlier check of the same file and setup: its whole-file findings are added
    // to the rows handed to checkedRow, so that they are final.
    const Report *previous = nullptr;
};

// The sheet of a file that a project's mapping is checked against: the project's own sheet when
// the file has it, else the file's only sheet; "" when the user has to choose.
QString sheetToCheck(const QStringList &sheets, const QString &projectSheet);

// Checks every data row of the sheet (the rows after the first). Errors of the template reader
// (a damaged file, a missing sheet) pass on.
Report checkFile(const QString &path, const QString &sheet, const CheckSetup &setup,
                 const CheckOptions &options = {});

} // namespace importcheck
