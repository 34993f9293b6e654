/*
 * Reads the arguments of "check" into a CheckRequest. The two positional arguments come first,
 * then one pass sorts the rest into the check's own options and those passed on, and last come the
 * tests that need several options together. The first problem found ends the reading with its text
 * in problem.
 */
#include "checkarguments.h"

#include <QFileInfo>

namespace pdmproject {

namespace {

bool isRejectsFile(const QString &path)
{
    // Only the part after the last dot counts, in any case: "Out.XLSX" passes, "out.csv.gz" does
    // not.
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == u"xlsx" || suffix == u"csv";
}

} // namespace

std::optional<CheckRequest> parseCheckArguments(const QStringList &arguments, QString *problem)
{
    CheckRequest request;
    bool isNumber = false;
    // The first two arguments are read without a test of the list's size, so the caller must pass
    // at least ID and FILE.
    request.projectId = arguments.at(0).toInt(&isNumber);
    if (!isNumber) {
        *problem = QStringLiteral("check takes a project id, not \"%1\"").arg(arguments.at(0));
        return std::nullopt;
    }
    request.file = arguments.at(1);
    // A leading dash is taken for an option, so "12 --json a.xlsx" is refused; a file really named
    // "-a.xlsx" can be given as "./-a.xlsx".
    if (request.file.startsWith(u'-')) {
        *problem = QStringLiteral("check takes ID FILE before its options");
        return std::nullopt;
    }
    for (qsizetype i = 2; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == u"--apply-resolved") {
            request.applyResolvedNames = true;
            continue;
        }
        if (argument == u"--json") {
            request.json = true;
            continue;
        }
        // The options with a value share one path: target points at the field to fill and stays
        // null for an argument the check does not know.
        QString *target = argument == u"--sheet"     ? &request.sheet
                          : argument == u"--rejects" ? &request.rejectsPath
                          : argument == u"--records" ? &request.recordsPath
                                                     : nullptr;
        if (!target) {
            // Unknown arguments keep their order, so "--server URL" arrives in hostOptions as the
            // same two neighbours, and wrong ones are left to the host's parser.
            request.hostOptions.append(argument);
            continue;
        }
        // An empty value is refused too, because an empty field means that the option was not
        // given.
        if (i + 1 >= arguments.size() || arguments.at(i + 1).isEmpty()) {
            *problem = QStringLiteral("%1 needs a value").arg(argument);
            return std::nullopt;
        }
        *target = arguments.at(++i);
    }
    if (!request.rejectsPath.isEmpty() && !isRejectsFile(request.rejectsPath)) {
        *problem = QStringLiteral("--rejects writes a file ending in .xlsx or .csv, not \"%1\"")
                       .arg(request.rejectsPath);
        return std::nullopt;
    }
    if (request.applyResolvedNames && request.rejectsPath.isEmpty()) {
        *problem = QStringLiteral("--apply-resolved goes with --rejects");
        return std::nullopt;
    }
    // Absolute paths are compared so that "out.csv" and "/work/out.csv" count as one file when the
    // command runs in /work.
    if (!request.rejectsPath.isEmpty() && !request.recordsPath.isEmpty() &&
        QFileInfo(request.rejectsPath).absoluteFilePath() ==
            QFileInfo(request.recordsPath).absoluteFilePath()) {
        *problem = QStringLiteral("--rejects and --records name the same file");
        return std::nullopt;
    }
    return request;
}

QString checkOptionsUsage()
{
    // The names here repeat those compared in parseCheckArguments, so an option added or renamed
    // there has to change here as well.
    return QStringLiteral(
        "check prints what the import would refuse; exit code 0 when no row has a fault (warnings\n"
        "allowed), 1 when rows have faults or FILE cannot be read. Its options:\n"
        "  --sheet NAME             the sheet (default: the project's when FILE has it, else FILE's only "
        "one)\n"
        "  --rejects OUT.xlsx|OUT.csv\n"
        "                           writes the rows with faults and a column of their reasons\n"
        "  --apply-resolved         the rows written take the codes that names were taken as\n"
        "  --records OUT.jsonl      writes one JSON object per accepted row, field key to value\n"
        "  --json                   prints the whole report as one JSON document\n");
}

} // namespace pdmproject
