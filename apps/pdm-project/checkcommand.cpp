/*
 * Carries out "check": parses the arguments, logs in, loads the project's fields, checks one sheet
 * of the file and reports the result as text or JSON. The same setup and report then feed the
 * optional export of rejected rows and accepted records. Nothing in this path writes to the
 * project; its results are printed or go to the files the request names. The exit code is 0
 * without faults, 1 with faults and 2 when the arguments or the sheet cannot be settled.
 */
#include "checkcommand.h"

#include "automation/conversions.h"
#include "checkarguments.h"
#include "checkreporttext.h"
#include "commandsupport.h"
#include "contract/projectserver.h"
#include "gateway/CSubmessage.h"
#include "grid/checkbasedata.h"
#include "importcheck/checktexts.h"
#include "importcheck/reportjson.h"
#include "importcheck/rowexport.h"
#include "platform/MMTS.h"
#include "progressline.h"
#include "projectfiles/projectfileerror.h"
#include "projectfiles/projectserverclient.h"
#include "templates/templatereader.h"

#include <QJsonDocument>

#include <iostream>

namespace pdmproject {

namespace {

namespace package = projectserver::package;

// What the check needs of a project, loaded once before the file is looked at.
struct CheckedProject
{
    qint32 type = 0;
    QString sheet;
    QList<importcheck::CheckField> fields;
};

CheckedProject loadCheckedProject(const QString &login, qint32 id)
{
    namespace serverclient = projectfiles::serverclient;
    const auto project = serverclient::loadProject(login, id);
    // An unknown id ends the command here by exception, before the fields are asked for.
    if (!project)
        throw projectfiles::ProjectFileError(QStringLiteral("方案不存在（编号%1）！"), {id});
    // A project without these entries gets type 0 and an empty sheet name.
    return {automation::CLng(project->value(package::ProjectType, qint32(0))),
            automation::CStr(project->value(package::Source, QString())),
            importcheck::checkFieldsOf(*serverclient::fieldMapOf(login, id, *project))};
}

// The project's sheet when the file has it, else the file's only one; "" when neither is.
importcheck::CheckSetup checkSetup(const QString &login, const CheckedProject &project)
{
    // The login has to be set before CheckBaseData is built, as that is given this object to work
    // with.
    const auto objSubmessage = std::make_shared<R2OZAVurevuv::CSubmessage>();
    objSubmessage->SetDsnString(login);
    return {project.type, project.fields,
            R2OZAVurevuv::CheckBaseData(*objSubmessage, project.fields, project.type),
            importcheck::prepareLocalizer(
                [](const QString &text) { return R2OZAVurevuv::MMTS::LoadLocalString(text); })};
}

// The reporter comes from the caller's ProgressLine, so that object has to live until the check or
// export using these options has returned.
importcheck::CheckOptions readingWith(ProgressLine &progress)
{
    importcheck::CheckOptions options;
    options.progress = progress.reporter();
    return options;
}

void print(const QString &text)
{
    std::cout << text.toStdString() << std::flush;
}

// Gives one line for each file asked for, and an empty text when there was none, so the caller can
// print it untested.
QString exportedText(const CheckRequest &request, const importcheck::ExportCounts &counts)
{
    QString text;
    if (!request.rejectsPath.isEmpty())
        text += localized(QStringLiteral("已将 %1 个被拒绝的行写入“%2”。"),
                          {QString::number(counts.rejectedRows), request.rejectsPath}) +
                u'\n';
    if (!request.recordsPath.isEmpty())
        text += localized(QStringLiteral("已将 %1 条记录写入“%2”。"),
                          {QString::number(counts.records), request.recordsPath}) +
                u'\n';
    return text;
}

// The keys appear only for files that were asked for, so a reader can tell "not requested" from a
// count of 0 rows.
void addExported(QJsonObject &document, const CheckRequest &request, const importcheck::ExportCounts &counts)
{
    if (!request.rejectsPath.isEmpty())
        document.insert(QStringLiteral("rejectedRows"),
                        QJsonObject{{QStringLiteral("path"), request.rejectsPath},
                                    {QStringLiteral("rows"), counts.rejectedRows}});
    if (!request.recordsPath.isEmpty())
        document.insert(QStringLiteral("records"), QJsonObject{{QStringLiteral("path"), request.recordsPath},
                                                               {QStringLiteral("rows"), counts.records}});
}

int check(const CheckRequest &request, const QString &login)
{
    const CheckedProject project = loadCheckedProject(login, request.projectId);
    QString sheet = request.sheet;
    // A sheet named by --sheet is used as given; the file's sheet names are read only when the
    // choice is left open.
    if (sheet.isEmpty()) {
        const QStringList sheets = templates::sheetNames(request.file);
        sheet = importcheck::sheetToCheck(sheets, project.sheet);
        if (sheet.isEmpty()) {
            tell(localized(QStringLiteral("文件中没有方案的工作表“%1”，请用 --sheet 选择其中一个：%2"),
                           {project.sheet, sheets.join(QStringLiteral(", "))}));
            // Code 2 keeps an undecided sheet apart from 1, which stands for rows with faults.
            return 2;
        }
    }
    const importcheck::CheckSetup setup = checkSetup(login, project);
    // The lambda ends the ProgressLine's life as soon as the check returns, before any of the
    // report is printed.
    const importcheck::Report report = [&] {
        ProgressLine progress(localized(QStringLiteral("正在检查：%1%")));
        return importcheck::checkFile(request.file, sheet, setup, readingWith(progress));
    }();
    // The text report goes out before the export starts, so it is already on the screen if writing
    // the files fails.
    if (!request.json)
        print(localized(QStringLiteral("工作表：%1"), {sheet}) + u'\n' + reportText(report));
    importcheck::ExportCounts counts;
    // The export gets the report and setup of the check above, so both runs use the same fields
    // and base data. Without an output file it is skipped and counts is not used in the output.
    if (!request.rejectsPath.isEmpty() || !request.recordsPath.isEmpty()) {
        ProgressLine progress(localized(QStringLiteral("正在写出：%1%")));
        counts = importcheck::exportRows(
            request.file, sheet, setup, report,
            {request.rejectsPath, request.applyResolvedNames, request.recordsPath}, readingWith(progress));
    }
    // The document is printed only now because it includes the export's counts, and in this mode
    // it is the only thing print sends to standard output.
    if (request.json) {
        QJsonObject document = importcheck::reportJson(report, setup.localize);
        document.insert(QStringLiteral("project"), request.projectId);
        document.insert(QStringLiteral("file"), request.file);
        document.insert(QStringLiteral("sheet"), sheet);
        addExported(document, request, counts);
        print(QString::fromUtf8(QJsonDocument(document).toJson(QJsonDocument::Indented)));
    } else {
        print(exportedText(request, counts));
    }
    // Warnings alone still give 0, and the export does not change the code.
    return report.hasFaults() ? 1 : 0;
}

} // namespace

int runCheck(const QStringList &arguments)
{
    QString problem;
    const std::optional<CheckRequest> request = parseCheckArguments(arguments, &problem);
    // Wrong arguments end the command before any login is tried.
    if (!request) {
        tell(problem);
        std::cerr << checkOptionsUsage().toStdString();
        return 2;
    }
    // The options the check did not recognise decide the login, and the code from check is handed
    // back through withLogin.
    return withLogin(request->hostOptions, [&](const QString &login) { return check(*request, login); });
}

} // namespace pdmproject
