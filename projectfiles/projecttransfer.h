#pragma once

#include "projectfile.h"
#include "projectfileerror.h"

#include <QStringList>

// Projects moved between databases as files (see projectfile.h for the format). Every server call
// goes to a fresh "W2MPDMProject.CProject" made by the object registry, so the same code works on
// the embedded server and on a remote one; `login` is the login property string the calls carry.
// Every failure raises ProjectFileError.
namespace projectfiles {

struct ImportResult
{
    // The FInterID the server gave the new project (1 or more).
    qint32 id = 0;
    // The FKey of every row of the file that the target's catalogue of the project's type does
    // not know, in the file's order; those rows were left out.
    QStringList unknownKeys;
};

// Writes project `id` as LoadProject gives it (every property and every field-map row with all
// its keys; the rows from GetFieldMap when the package carries none) to `path`. The file is
// written whole or not at all (an existing file stays as it was on failure). Raises
// "方案不存在（编号%1）！" when the server answers Nothing; a server failure is raised with its
// number and description inside "方案导出失败：%1"; a row value that cannot be written (an
// object), a project beyond the file's reading limits and a file that cannot be written raise
// too.
void exportProject(const QString &login, qint32 id, const QString &path);

// Saves the project of the file at `path` as a NEW project and answers its id and the keys left
// out. The file is read and checked whole first: a file that is missing, too large, not a
// project file, damaged, of a newer version or missing keys raises before any server call, so it
// changes nothing. Then:
// - the name is checked as a save checks it: no apostrophe, 1 to 250 characters, and free on the
//   server (ValidateProjectName); a taken name raises "已存在相同的方案名称，请修改方案名称!";
// - the project keeps the file's ProjectType (the mapping means nothing for another type), whose
//   import fields must exist on the target: when GetEmptyFieldMap answers no rows for it,
//   "目标数据库中没有类型为%1的导入字段，无法导入该方案！" is raised;
// - the rows are the target catalogue's rows of that type, in its order: a catalogue row whose
//   FKey a file row has takes that row's mapping values (FMappingFieldName, FDefaultValue,
//   FIsUpdate) and every further key the file row carries, with their kinds; the server's own
//   keys (FCaption ... FSearch) stay as the catalogue gives them; catalogue rows the file lacks
//   stay as given; rows with the same FKey pair up in order;
// - FInterID is 0 and the package goes to SaveProject.
// An answer below 1 raises "方案导入失败，服务器没有保存该方案！"; a server failure is raised with
// its number and description inside "方案导入失败：%1".
ImportResult importProject(const QString &login, const QString &path);
// The same for a project file already read (loadProjectFile), from the name check on; a caller
// may have given it another name.
ImportResult importProject(const QString &login, const ProjectFile &file);

} // namespace projectfiles
