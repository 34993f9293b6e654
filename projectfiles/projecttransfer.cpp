/*
 * Moves a project between a server and a file. Export loads the package, copies it into a
 * ProjectFile, turns that into text and saves it; import reads the file, checks the name, merges
 * the file's rows into the target's empty field map and saves the result as a new project. Server
 * work runs inside serverPart, which gives server errors a common wording, while file reading and
 * writing stay outside it.
 */
#include "projecttransfer.h"

#include "automation/conversions.h"
#include "contract/projectserver.h"
#include "projectfile.h"
#include "projectname.h"
#include "projectserverclient.h"
#include "rowmatching.h"

namespace projectfiles {

namespace package = projectserver::package;

namespace {

// Runs the server's part of an export or import: a failure of the server is raised inside
// `failedText` with the server's number; the errors of this library pass on.
template <class Work> auto serverPart(const QString &failedText, Work work)
{
    try {
        return work();
    } catch (const ProjectFileError &) {
        throw;
    } catch (const automation::AutomationError &failure) {
        throw ProjectFileError(failedText, {failure.description()}, failure.number());
    }
}

// A missing entry reads as empty text. An entry that CStr cannot convert raises an error, which
// serverPart then words as a failed export.
QString textEntry(const automation::Dictionary &project, const QString &key)
{
    return automation::CStr(project.value(key, QString()));
}

ProjectFile exportedProject(const QString &login, qint32 id)
{
    const auto project = serverclient::loadProject(login, id);
    if (!project)
        throw ProjectFileError(QStringLiteral("方案不存在（编号%1）！"), {id});
    ProjectFile file;
    file.projectName = textEntry(*project, package::ProjectName);
    file.description = textEntry(*project, package::Description);
    file.projectType = automation::CLng(project->value(package::ProjectType, qint32(0)));
    file.templatePath = textEntry(*project, package::TemplatePath);
    file.source = textEntry(*project, package::Source);
    file.rows = serverclient::rowsOf(*serverclient::fieldMapOf(login, id, *project),
                                     projectserver::project::LoadProject);
    return file;
}

// The id is set to 0 instead of being taken from a file; importProject learns the new one from the
// server's answer.
std::shared_ptr<automation::Dictionary> newProjectPackage(const ProjectFile &file, const FieldRows &rows)
{
    auto fieldMap = automation::Vector::create();
    for (const auto &fieldRow : rows)
        fieldMap->add(fieldRow);
    auto project = automation::Dictionary::create();
    project->setValue(package::ProjectName, file.projectName);
    project->setValue(package::Description, file.description);
    project->setValue(package::FInterID, qint32(0));
    project->setValue(package::ProjectType, file.projectType);
    project->setValue(package::TemplatePath, file.templatePath);
    project->setValue(package::Source, file.source);
    project->setValue(package::FieldMap, fieldMap);
    return project;
}

} // namespace

void exportProject(const QString &login, qint32 id, const QString &path)
{
    // Only the loading is wrapped, so errors from writing or re-reading the text keep their own
    // wording.
    const ProjectFile file =
        serverPart(QStringLiteral("方案导出失败：%1"), [&] { return exportedProject(login, id); });
    const QByteArray text = writeProjectFile(file);
    // What this program writes it can read: a project beyond the reading limits is refused here.
    readProjectFile(text);
    // The bytes saved are the same ones just read back, and a project refused by that reading
    // never touches `path`.
    saveProjectFile(path, text);
}

ImportResult importProject(const QString &login, const QString &path)
{
    // The file is loaded before the other overload is entered, so a reading error is not reported
    // as a server failure.
    return importProject(login, loadProjectFile(path));
}

ImportResult importProject(const QString &login, const ProjectFile &file)
{
    return serverPart(QStringLiteral("方案导入失败：%1"), [&] {
        checkNewProjectName(login, file.projectName);
        const FieldRows catalogue = serverclient::rowsOf(
            *serverclient::emptyFieldMap(login, file.projectType), projectserver::project::GetEmptyFieldMap);
        // Without this stop, every file row would end up among the unknown keys and a project with
        // no rows would be sent to the server.
        if (catalogue.isEmpty())
            throw ProjectFileError(QStringLiteral("目标数据库中没有类型为%1的导入字段，无法导入该方案！"),
                                   {file.projectType});
        // The catalogue's rows are modified here even though the list is const, because the const
        // covers the pointers and not the rows. They were fetched for this import alone.
        const MatchedRows matched = matchCatalogue(catalogue, file.rows);
        const qint32 id = serverclient::saveProject(login, newProjectPackage(file, matched.rows));
        // The error is already a ProjectFileError, so serverPart passes it on without adding its
        // own prefix.
        if (id < 1)
            throw ProjectFileError(QStringLiteral("方案导入失败，服务器没有保存该方案！"));
        return ImportResult{id, matched.unknownKeys};
    });
}

} // namespace projectfiles
