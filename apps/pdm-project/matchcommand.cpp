/*
 * Reads the header row of one sheet, has the stored projects ranked against it and prints the
 * result as text or JSON. runMatch parses the arguments first, so wrong ones are refused before
 * any login; match then does the work inside withLogin. The exit code follows the ranking alone
 * and is the same for both forms of output.
 */
#include "matchcommand.h"

#include "commandsupport.h"
#include "importcheck/filecheck.h"
#include "model/modPDM.h"
#include "projectfiles/projectmatch.h"
#include "templates/templatereader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <iostream>
#include <optional>

namespace pdmproject {

namespace {

struct MatchRequest
{
    QString file;
    // --sheet; "" for the file's only sheet.
    QString sheet;
    bool json = false;
    QStringList hostOptions;
};

// Separates the command's own options from those of the host. Gives no value and sets the problem
// when the arguments are wrong. The first argument must exist, which main's count check sees to.
std::optional<MatchRequest> parseMatchArguments(const QStringList &arguments, QString *problem)
{
    MatchRequest request;
    request.file = arguments.at(0);
    // An option in first place means FILE was left out; without this test the option would be
    // taken for the file's name.
    if (request.file.startsWith(u'-')) {
        *problem = QStringLiteral("match takes FILE before its options");
        return std::nullopt;
    }
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == u"--json") {
            request.json = true;
        } else if (argument != u"--sheet") {
            // Words not known here are passed on in their order, an option and its value alike;
            // withLogin judges them later and answers 2 if they cannot be read.
            request.hostOptions.append(argument);
        } else if (i + 1 >= arguments.size() || arguments.at(i + 1).isEmpty()) {
            *problem = QStringLiteral("--sheet needs a value");
            return std::nullopt;
        } else {
            // Steps over the value so that the loop does not read it as an option. When --sheet is
            // repeated, the last one counts.
            request.sheet = arguments.at(++i);
        }
    }
    return request;
}

// One project as fields parted by tabs, for example "7", the name, the type, "3/4" and the
// percentage. The field of missing columns is left off when nothing is missing, so the number of
// fields varies.
QString fitLine(const projectfiles::ProjectFit &fit)
{
    QStringList fields = {QString::number(fit.id), fit.name, R2OZAVurevuv::modPDM::ProjectTypeName(fit.type),
                          QStringLiteral("%1/%2").arg(fit.found).arg(fit.mapped),
                          QString::number(fit.percentFound()) + u'%'};
    if (!fit.missing.isEmpty())
        fields.append(localized(QStringLiteral("缺少：%1"), {fit.missing.join(QStringLiteral(", "))}));
    return fields.join(u'\t');
}

QString unrankedLine(const QList<projectfiles::StoredMapping> &unranked)
{
    QStringList projects;
    for (const projectfiles::StoredMapping &project : unranked)
        projects.append(QStringLiteral("%1 %2").arg(project.id).arg(project.name));
    return localized(QStringLiteral("没有映射列、未参加排名的方案：%1"),
                     {projects.join(QStringLiteral(", "))});
}

// When no project finds a column, a single sentence replaces the whole list; rankingJson still
// gives each fit in that case. The unranked projects are named either way.
QString rankingText(const projectfiles::Ranking &ranking, const QString &sheet)
{
    QString text;
    if (ranking.anyFits()) {
        for (const projectfiles::ProjectFit &fit : ranking.fits)
            text += fitLine(fit) + u'\n';
    } else {
        text += localized(QStringLiteral("没有方案的映射列出现在工作表“%1”中。"), {sheet}) + u'\n';
    }
    if (!ranking.unranked.isEmpty())
        text += unrankedLine(ranking.unranked) + u'\n';
    return text;
}

QJsonObject rankingJson(const projectfiles::Ranking &ranking)
{
    QJsonArray fits;
    for (const projectfiles::ProjectFit &fit : ranking.fits)
        fits.append(QJsonObject{{QStringLiteral("id"), fit.id},
                                {QStringLiteral("name"), fit.name},
                                {QStringLiteral("type"), fit.type},
                                {QStringLiteral("found"), qint64(fit.found)},
                                {QStringLiteral("mapped"), qint64(fit.mapped)},
                                {QStringLiteral("percent"), fit.percentFound()},
                                {QStringLiteral("missing"), QJsonArray::fromStringList(fit.missing)}});
    QJsonArray unranked;
    for (const projectfiles::StoredMapping &project : ranking.unranked)
        unranked.append(QJsonObject{{QStringLiteral("id"), project.id},
                                    {QStringLiteral("name"), project.name},
                                    {QStringLiteral("type"), project.type}});
    return {{QStringLiteral("projects"), fits},
            {QStringLiteral("unranked"), unranked},
            {QStringLiteral("fits"), ranking.anyFits()}};
}

int match(const MatchRequest &request, const QString &login)
{
    // The name that ends up here is also the one printed, so the JSON shows which sheet was read
    // even when none was asked for.
    QString sheet = request.sheet;
    if (sheet.isEmpty()) {
        const QStringList sheets = templates::sheetNames(request.file);
        sheet = importcheck::sheetToCheck(sheets, QString());
        // An empty answer means the choice is left to the user, so the sheets are named and the
        // stored projects are not read.
        if (sheet.isEmpty()) {
            tell(localized(QStringLiteral("文件有多个工作表，请用 --sheet 选择其中一个：%1"),
                           {sheets.join(QStringLiteral(", "))}));
            return 2;
        }
    }
    const projectfiles::Ranking ranking = projectfiles::rankProjects(
        projectfiles::storedMappings(login), templates::headerNames(request.file, sheet));
    if (request.json) {
        QJsonObject document = rankingJson(ranking);
        document.insert(QStringLiteral("file"), request.file);
        document.insert(QStringLiteral("sheet"), sheet);
        std::cout << QJsonDocument(document).toJson(QJsonDocument::Indented).toStdString();
    } else {
        std::cout << rankingText(ranking, sheet).toStdString();
    }
    std::cout << std::flush;
    // A ranking without any fit is an answer that has been printed, yet it ends with 1 so that
    // scripts can tell.
    return ranking.anyFits() ? 0 : 1;
}

} // namespace

int runMatch(const QStringList &arguments)
{
    QString problem;
    const std::optional<MatchRequest> request = parseMatchArguments(arguments, &problem);
    if (!request) {
        tell(problem);
        std::cerr << matchOptionsUsage().toStdString();
        return 2;
    }
    // The request can be captured by reference because withLogin runs the work before it returns.
    return withLogin(request->hostOptions, [&](const QString &login) { return match(*request, login); });
}

QString matchOptionsUsage()
{
    return QStringLiteral(
        "match ranks the stored projects by the share of their mapped columns that the sheet's first\n"
        "row offers (ties: more columns found, then name, then id); a project without mapped columns\n"
        "is named apart, unranked. Exit code 0 when a project finds any of its columns, 1 when none\n"
        "does. Its options:\n"
        "  --sheet NAME             the sheet (default: FILE's only one)\n"
        "  --json                   prints the ranking as one JSON document\n");
}

} // namespace pdmproject
