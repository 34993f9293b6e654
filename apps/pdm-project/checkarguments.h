#pragma once

#include <QStringList>

#include <optional>

// The command line of "check": a project, an export and what to do with what the check finds.
namespace pdmproject {

struct CheckRequest
{
    qint32 projectId = 0;
    QString file;
    // --sheet; "" to take the project's sheet, else the file's only one.
    QString sheet;
    // --rejects: .xlsx or .csv; "" for none.
    QString rejectsPath;
    // --apply-resolved: the rejected rows take the codes names resolved to.
    bool applyResolvedNames = false;
    // --records: JSON lines; "" for none.
    QString recordsPath;
    // --json: the report as one JSON document in place of the text.
    bool json = false;
    // The arguments left for the host options.
    QStringList hostOptions;
};

// The request from the arguments after "check": ID FILE, then the check's options and the host
// options in any order. std::nullopt with `problem` set for an id that is no number, a FILE that
// is an option, an option
// without its value, a rejects file that is neither .xlsx nor .csv, --apply-resolved without
// --rejects, and rejects and records in one file.
std::optional<CheckRequest> parseCheckArguments(const QStringList &arguments, QString *problem);

// The check's options, one a line, for --help and for errors.
QString checkOptionsUsage();

} // namespace pdmproject
