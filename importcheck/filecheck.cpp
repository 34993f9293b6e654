/*
 * Runs a sheet's rows through one checker as they are read and gathers the totals and a capped
 * list of findings in one report. File faults come first, then those of the rows, and last the
 * findings that need the whole file, which can turn a row already counted as good into a rejected
 * one. Those are also stored by row, so that a second check given the first report can attach them
 * to each row as it passes.
 */
#include "filecheck.h"

#include "rowsahead.h"

#include "templates/templatereader.h"

#include <QElapsedTimer>

#include <algorithm>

namespace importcheck {

namespace {

// How often the progress is told, at most.
constexpr qint64 ProgressInterval = 50; // milliseconds

// Keeps the figures consistent: rowsRead equals rowsWithoutFault plus rowsWithFaults after each
// row, and a finding is counted whether or not the list has room for it. The report is held by
// reference and must outlive the tally.
class Tally
{
public:
    explicit Tally(Report &report) : m_report(report) {}

    void addFile(const Fault &fault)
    {
        count(fault);
        list(fault);
    }

    void addRow(const CheckedRow &row)
    {
        ++m_report.summary.rowsRead;
        const bool rejected = row.rejected();
        if (rejected) {
            ++m_report.summary.rowsWithFaults;
            markRejected(row.row);
        } else {
            ++m_report.summary.rowsWithoutFault;
        }
        for (const Fault &fault : row.faults) {
            count(fault);
            list(fault);
        }
    }

    // A finding of the whole file, after the rows: it may reject a row counted as without fault.
    void addWholeFile(const Fault &fault)
    {
        count(fault);
        list(fault);
        // A row changes sides once, and only for a fault: with 8 good and 2 rejected rows, a cycle
        // on a good row gives 7 and 3, and a second fault there changes neither count.
        if (!isWarning(fault.cause) && !isRejected(fault.row)) {
            markRejected(fault.row);
            ++m_report.summary.rowsWithFaults;
            --m_report.summary.rowsWithoutFault;
        }
    }

    // Puts the listed findings in row order, the file's first.
    void finish()
    {
        QList<Fault> &faults = m_report.faults;
        // Stable, so that the findings of one row keep the order they were added in.
        std::stable_sort(faults.begin(), faults.end(),
                         [](const Fault &a, const Fault &b) { return a.row < b.row; });
        if (faults.size() > maxListedFaults) {
            m_report.faultsNotListed += faults.size() - maxListedFaults;
            faults.resize(maxListedFaults);
        }
    }

private:
    void count(const Fault &fault)
    {
        ++m_report.summary.byCause[size_t(fault.cause)];
        if (isWarning(fault.cause))
            ++m_report.summary.warnings;
    }

    void list(const Fault &fault)
    {
        if (m_report.faults.size() < maxListedFaults)
            m_report.faults.append(fault);
        else
            ++m_report.faultsNotListed;
    }

    void markRejected(int row)
    {
        if (size_t(row) >= m_rejected.size())
            m_rejected.resize(std::max(size_t(row) + 1, m_rejected.size() * 2));
        m_rejected[size_t(row)] = true;
    }

    bool isRejected(int row) const { return size_t(row) < m_rejected.size() && m_rejected[size_t(row)]; }

    Report &m_report;
    std::vector<bool> m_rejected;
};

} // namespace

void WholeFileFindings::add(const Fault &fault)
{
    Fault distinct = fault;
    distinct.row = 0;
    // The row stays out of the key, so a text repeated on many rows is stored once and each row
    // costs one pair.
    const QString key = QString::number(int(fault.cause)) + QChar(0x1f) + QString::number(fault.field) +
                        QChar(0x1f) + fault.text;
    auto known = m_known.constFind(key);
    if (known == m_known.constEnd()) {
        known = m_known.insert(key, quint32(m_faults.size()));
        m_faults.append(distinct);
    }
    m_rows.emplace_back(fault.row, *known);
}

QList<Fault> WholeFileFindings::ofRow(int row) const
{
    QList<Fault> faults;
    // Index 0 is the lowest there is, so this lands on the row's first entry. It relies on m_rows
    // ascending by row; the order of indexes within a row does not matter.
    auto found = std::lower_bound(m_rows.begin(), m_rows.end(), std::pair(row, quint32(0)));
    for (; found != m_rows.end() && found->first == row; ++found) {
        faults.append(m_faults.at(found->second));
        faults.last().row = row;
    }
    return faults;
}

QString sheetToCheck(const QStringList &sheets, const QString &projectSheet)
{
    if (sheets.contains(projectSheet))
        return projectSheet;
    return sheets.size() == 1 ? sheets.first() : QString();
}

bool Report::hasFaults() const
{
    // Goes by the counts, so a fault past the list's limit still tells.
    for (int cause = 0; cause < CauseCount; ++cause) {
        if (!isWarning(Cause(cause)) && summary.byCause[size_t(cause)] > 0)
            return true;
    }
    return false;
}

Report checkFile(const QString &path, const QString &sheet, const CheckSetup &setup,
                 const CheckOptions &options)
{
    Report report;
    Tally tally(report);
    RowChecker checker(setup, templates::headerNames(path, sheet));
    for (const Fault &fault : checker.fileFaults())
        tally.addFile(fault);
    const WholeFileFindings *previous = options.previous ? &options.previous->wholeFile : nullptr;
    QElapsedTimer sinceProgress;
    sinceProgress.start();
    templates::ReadProgress lastProgress;
    const bool complete = readRowsAhead(
        path, sheet, 1, [&](const templates::TemplateRow &row, const templates::ReadProgress &progress) {
            if (options.cancelled && options.cancelled())
                return false;
            // Decided anew before each row: texts are wanted while the list has room, or
            // throughout when checkedRow receives the rows.
            checker.setTextsWanted(options.checkedRow || report.faults.size() < maxListedFaults);
            CheckedRow checked = checker.check(row.index, row.cells);
            // Must come before addRow and checkedRow, which both take the row as it then stands.
            if (previous && !previous->isEmpty())
                checked.faults.append(previous->ofRow(checked.row));
            tally.addRow(checked);
            if (options.checkedRow)
                options.checkedRow(checked);
            lastProgress = progress;
            if (options.progress && sinceProgress.elapsed() >= ProgressInterval) {
                options.progress(progress);
                sinceProgress.restart();
            }
            return true;
        });
    report.cancelled = !complete;
    // Skipped after a cancelled read, which has not seen all rows, and when an earlier report
    // already supplied these findings, which would otherwise be counted twice.
    if (complete && !previous) {
        for (const Fault &fault : checker.finish()) {
            tally.addWholeFile(fault);
            report.wholeFile.add(fault);
        }
    }
    tally.finish();
    if (options.progress && complete)
        options.progress({lastProgress.total, lastProgress.total});
    return report;
}

} // namespace importcheck
