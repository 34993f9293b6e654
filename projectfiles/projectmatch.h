#pragma once

#include "projectfile.h"

#include <QStringList>

#include <optional>

// Which stored project fits an export: the projects ranked by the share of their mapped columns
// that a sheet's header offers.
namespace projectfiles {

// What the ranking needs of one stored project.
struct StoredMapping
{
    qint32 id = 0;
    QString name;
    qint32 type = 0;
    // The column names its field map maps (mappedColumns).
    QStringList columns;
};

struct ProjectFit
{
    qint32 id = 0;
    QString name;
    qint32 type = 0;
    // Mapped columns the header offers, of `mapped`, the number of distinct mapped columns (1 or
    // more).
    qsizetype found = 0;
    qsizetype mapped = 0;
    // The mapped columns the header does not offer, in the project's order.
    QStringList missing;

    // True when at least `percent` of the mapped columns were found (exact, no rounding).
    bool fitsAtLeast(int percent) const { return found * 100 >= mapped * percent; }
    // The share found in whole percent, rounded down: 100 only when nothing is missing.
    int percentFound() const { return int(found * 100 / mapped); }
};

struct Ranking
{
    // Best first: share found descending (compared exactly, as fractions), then the number found
    // descending, then name (exact comparison of UTF-16 code units), then id ascending.
    QList<ProjectFit> fits;
    // The projects with no mapped column, which cannot be ranked, in the order given.
    QList<StoredMapping> unranked;

    // True when some ranked project finds at least one of its columns.
    bool anyFits() const { return !fits.isEmpty() && fits.first().found > 0; }
};

// The distinct FMappingFieldName texts of the rows, trimmed, in row order; empty ones (also
// all-blank ones) are no mapped column. Values are read as the check reads them (CStr: a number
// as its text); a row without the key, or whose value has no text (Null, an object), maps
// nothing.
QStringList mappedColumns(const FieldRows &rows);

// Ranks the projects against a sheet's header (templates::headerNames: untrimmed, duplicates
// kept). A mapped column is found when it is one of the names the window's PDM data column
// offers for that header (templates::columnChoices: header names trimmed, told apart without
// regard to case with the first of a kind kept), compared exactly, as the grid puts a stored
// mapping back; a column the grid would drop is missing.
Ranking rankProjects(const QList<StoredMapping> &projects, const QStringList &headerNames);

// Every stored project, or only those of `type`, with its mapped columns: the project list
// (GetProjectList) once, then the field map (GetFieldMap) of each project listed. Server errors
// pass on as they are (projectserverclient.h).
QList<StoredMapping> storedMappings(const QString &login, std::optional<qint32> type = std::nullopt);

} // namespace projectfiles
