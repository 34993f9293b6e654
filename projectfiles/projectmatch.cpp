/*
 * Ranks stored projects by how well their mapped columns fit a sheet's header. storedMappings asks
 * the server for the projects and reduces each field map to its distinct column names;
 * rankProjects then compares those names with the choices the header gives and sorts the outcome.
 * The ranking itself makes no server call, so one set of mappings can be ranked against several
 * headers.
 */
#include "projectmatch.h"

#include "projectserverclient.h"

#include "automation/automationerror.h"
#include "automation/conversions.h"
#include "templates/columnchoices.h"

#include <QSet>

#include <algorithm>

namespace projectfiles {

using automation::Variant;

namespace {

// A value CStr cannot convert counts as unmapped instead of ending the whole listing with an
// error.
QString mappingOf(const automation::Dictionary &fieldRow)
{
    try {
        return automation::CStr(fieldRow.value(projectserver::row::FMappingFieldName, QString())).trimmed();
    } catch (const automation::AutomationError &) {
        return QString();
    }
}

ProjectFit fitOf(const StoredMapping &project, const QSet<QString> &offered)
{
    ProjectFit fit{project.id, project.name, project.type, 0, project.columns.size(), {}};
    for (const QString &column : project.columns) {
        if (offered.contains(column))
            ++fit.found;
        else
            fit.missing.append(column);
    }
    return fit;
}

// found / mapped compared as fractions, so that 2/3 and 4/6 tie.
bool ranksBefore(const ProjectFit &a, const ProjectFit &b)
{
    // Cross-multiplying avoids rounding: 2 of 3 against 3 of 5 compares 2 * 5 = 10 with 3 * 3 = 9,
    // so the first ranks higher. This needs `mapped` to be 1 or more, since a 0 on one side would
    // distort the products.
    const qint64 shareA = qint64(a.found) * b.mapped;
    const qint64 shareB = qint64(b.found) * a.mapped;
    if (shareA != shareB)
        return shareA > shareB;
    // For 2 of 3 and 4 of 6 both products are 12, and the project with 4 columns found goes first.
    if (a.found != b.found)
        return a.found > b.found;
    if (const int byName = QString::compare(a.name, b.name, Qt::CaseSensitive); byName != 0)
        return byName < 0;
    return a.id < b.id;
}

} // namespace

QStringList mappedColumns(const FieldRows &rows)
{
    QStringList columns;
    QSet<QString> seen;
    for (const auto &fieldRow : rows) {
        // A null row is treated like a row that maps nothing.
        const QString column = fieldRow ? mappingOf(*fieldRow) : QString();
        if (!column.isEmpty() && !seen.contains(column)) {
            seen.insert(column);
            columns.append(column);
        }
    }
    return columns;
}

Ranking rankProjects(const QList<StoredMapping> &projects, const QStringList &headerNames)
{
    const QStringList choices = templates::columnChoices(headerNames);
    const QSet<QString> offered(choices.begin(), choices.end());
    Ranking ranking;
    for (const StoredMapping &project : projects) {
        // Projects without columns are kept out of the fits, because percentFound divides by
        // `mapped`.
        if (project.columns.isEmpty())
            ranking.unranked.append(project);
        else
            ranking.fits.append(fitOf(project, offered));
    }
    std::stable_sort(ranking.fits.begin(), ranking.fits.end(), ranksBefore);
    return ranking;
}

QList<StoredMapping> storedMappings(const QString &login, std::optional<qint32> type)
{
    namespace field = projectserver::projectlist;
    const auto list = serverclient::projectList(login);
    // The indexes need no check here: projectList has already raised an error if one of these
    // fields is absent.
    const qsizetype idField = list->fieldIndex(field::FInterID);
    const qsizetype nameField = list->fieldIndex(field::FName);
    const qsizetype typeField = list->fieldIndex(field::FProjectType);
    QList<StoredMapping> projects;
    for (const QList<Variant> &record : list->records()) {
        StoredMapping project{automation::CLng(record.at(idField)),
                              automation::CStr(record.at(nameField)),
                              automation::CLng(record.at(typeField)),
                              {}};
        // Filtering comes before the field map is fetched, which spares a server call for each
        // project of another type.
        if (type && project.type != *type)
            continue;
        project.columns = mappedColumns(serverclient::rowsOf(*serverclient::fieldMap(login, project.id),
                                                             projectserver::project::GetFieldMap));
        projects.append(project);
    }
    return projects;
}

} // namespace projectfiles
