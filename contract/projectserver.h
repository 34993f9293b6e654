#pragma once

#include "automation/variant.h"

// The calls of the project server as every party meets them: the component that calls it, the
// server that answers, the remote proxies and the test fakes. Each call is made on a fresh
// instance created by ProgID; the first argument is always the login property string.
namespace projectserver {

using automation::Arguments;

inline const QString ProjectProgId = QStringLiteral("W2MPDMProject.CProject");
inline const QString SubmessageProgId = QStringLiteral("W2MPDMProject.CSubmessage");

// Entries of the login property string that the server reads or writes. The server finds the
// caller's session under Session and refuses a call whose token it does not know with the error
// SessionRefused.
namespace login {
inline const QString Language = QStringLiteral("Language");
inline const QString UserName = QStringLiteral("UserName");
inline const QString UserID = QStringLiteral("UserID");
inline const QString Session = QStringLiteral("Session");
} // namespace login

// Error numbers the server raises besides the runtime errors (5 for a wrong argument).
namespace errors {
constexpr qint32 SessionRefused = qint32(0x80040201);
// A save or delete the session's user holds no right for; nothing is changed.
constexpr qint32 NoRight = qint32(0x80040202);
// The login failed: unknown user or wrong password (which of the two is not told).
constexpr qint32 LoginRefused = qint32(0x80040203);
// The project server could not be reached or answered no valid reply.
constexpr qint32 ServerUnreachable = qint32(0x80040204);
} // namespace errors

// Rights bits of the project functions, as AccessCheck(Application, Object, mask) tests them.
namespace rights {
constexpr qint32 Application = 1015;
constexpr qint32 Object = 47;
constexpr qint32 NewProject = 0x20000;
constexpr qint32 ModifyProject = 0x400000;
constexpr qint32 DeleteProject = 0x10000;
} // namespace rights

// Function codes the window writes to the operation log before it runs a guarded command.
namespace logcodes {
inline const QString NewProject = QStringLiteral("K151101");
inline const QString ModifyProject = QStringLiteral("K151102");
inline const QString DeleteProject = QStringLiteral("K151103");
} // namespace logcodes

// "VLTGLView.GLData", the permission test and operation log of the logged-in user. Remotely and
// on the server every call carries the login property string first; the object a host
// registers adds it itself.
inline const QString GLDataProgId = QStringLiteral("VLTGLView.GLData");
namespace gldata {
// (application 1015, object 47, mask Long by reference) -> Boolean: the user holds every bit.
inline const QString AccessCheck = QStringLiteral("AccessCheck");
// (function code String, kind Integer 1) -> nothing; records user, machine, time and code.
inline const QString WriteLog = QStringLiteral("WriteLog");
} // namespace gldata

// The login object ("RBLogin" in the shared property store) and the session calls. Remotely
// these go to the class named SessionClass, with the login property string first (Login takes
// none: it opens the session).
inline const QString SessionClass = QStringLiteral("Session");
namespace session {
// (user, password, machine) -> Dictionary {Token, UserID, UserName, IdleTimeout (seconds, 0 for
// none)}.
inline const QString Login = QStringLiteral("Login");
// () -> Boolean: True when the session was ended.
inline const QString Logout = QStringLiteral("Logout");
// () -> True; marks the session as in use.
inline const QString KeepAlive = QStringLiteral("KeepAlive");
// (function code Long, function id String, computer name String, the Integer 3, two Longs[,
// locked object]) -> Long task id above 0 when granted; when another session holds the
// function and object, -1 if that session is the same user's (another window), else 0.
inline const QString TaskExec = QStringLiteral("taskexec");
// (task id Long) -> Boolean: True when the session held that lock and released it.
inline const QString CommitTask = QStringLiteral("CommitTask");

inline const QString Token = QStringLiteral("Token");
inline const QString UserID = QStringLiteral("UserID");
inline const QString UserName = QStringLiteral("UserName");
inline const QString IdleTimeout = QStringLiteral("IdleTimeout");
} // namespace session

// Members of "W2MPDMProject.CProject", each with its argument list in order.
namespace project {

// (login, FInterID Long by reference; 0 lists all projects) -> recordset with the fields of
// projectlist below, one row per project.
inline const QString GetProjectList = QStringLiteral("GetProjectList");
inline Arguments getProjectListArgs(const QString &login, qint32 interId)
{
    return {login, interId};
}

// (login, FInterID Long by reference) -> project package (a dictionary with the keys of
// package below), or Nothing.
inline const QString LoadProject = QStringLiteral("LoadProject");
inline Arguments loadProjectArgs(const QString &login, qint32 interId)
{
    return {login, interId};
}

// (login, project package by reference) -> Long: the stored project's FInterID; below 1 means
// not saved.
inline const QString SaveProject = QStringLiteral("SaveProject");
inline Arguments saveProjectArgs(const QString &login, const automation::Variant &package)
{
    return {login, package};
}

// (login, FInterID Long by reference) -> Boolean, True when deleted.
inline const QString DeleteProject = QStringLiteral("DeleteProject");
inline Arguments deleteProjectArgs(const QString &login, qint32 interId)
{
    return {login, interId};
}

// (login, name String by reference) -> Boolean, True when no stored project has that name;
// Null counts as False.
inline const QString ValidateProjectName = QStringLiteral("ValidateProjectName");
inline Arguments validateProjectNameArgs(const QString &login, const QString &name)
{
    return {login, name};
}

// (login) -> nothing.
inline const QString SyncItemCustomField = QStringLiteral("SyncItemCustomField");
inline Arguments syncItemCustomFieldArgs(const QString &login)
{
    return {login};
}

// (login, FInterID Long, the Integer 0) -> field-map package (a vector of row dictionaries).
inline const QString GetFieldMap = QStringLiteral("GetFieldMap");
inline Arguments getFieldMapArgs(const QString &login, qint32 interId)
{
    return {login, interId, qint16(0)};
}

// (login, project type Long) -> field-map package of a new project of that type.
inline const QString GetEmptyFieldMap = QStringLiteral("GetEmptyFieldMap");
inline Arguments getEmptyFieldMapArgs(const QString &login, qint32 projectType)
{
    return {login, projectType};
}

} // namespace project

// Members of "W2MPDMProject.CSubmessage": each takes the login string by reference and answers
// a recordset of base data with at least the fields of basedata below.
namespace submessage {

inline const QString GetSubmessageData = QStringLiteral("GetSubmessageData"); // (login, type id Long)
inline const QString GetBomGroupData = QStringLiteral("GetBomGroupData");
inline const QString GetItemGroupData = QStringLiteral("GetItemGroupData");
inline const QString GetUOMData = QStringLiteral("GetUOMData");
inline const QString GetICItemData = QStringLiteral("GetICItemData");
inline const QString GetUnitGroupData = QStringLiteral("GetUnitGroupData");
inline const QString GetItemData = QStringLiteral("GetItemData"); // (login, item class id Long)
inline const QString GetResourceData = QStringLiteral("GetResourceData");
inline const QString GetWorkCenterData = QStringLiteral("GetWorkCenterData");
inline const QString GetAccountData = QStringLiteral("GetAccountData");

inline Arguments lookupArgs(const QString &login)
{
    return {login};
}
inline Arguments lookupArgs(const QString &login, qint32 selector)
{
    return {login, selector};
}

} // namespace submessage

// The most field-map rows one project holds (the catalogues have some 30 to 120): a save of
// more is refused whole with error 5, and a project file holds no more.
constexpr qsizetype MaxFieldRows = 20000;

// Keys of a project package, in the order the component writes them.
namespace package {
inline const QString ProjectName = QStringLiteral("ProjectName");
inline const QString Description = QStringLiteral("Description");
inline const QString FInterID = QStringLiteral("FInterID");
inline const QString ProjectType = QStringLiteral("ProjectType");
inline const QString TemplatePath = QStringLiteral("TemplatePath");
inline const QString Source = QStringLiteral("Source");
inline const QString FieldMap = QStringLiteral("FieldMap");
} // namespace package

// Keys of a field row. The server writes the first eight; the grid writes the last three. A row
// may carry further keys, which travel unchanged.
namespace row {
inline const QString FKey = QStringLiteral("FKey");
inline const QString FCaption = QStringLiteral("FCaption");
inline const QString FPage = QStringLiteral("FPage");
inline const QString FNeedSave = QStringLiteral("FNeedSave");
inline const QString FValueType = QStringLiteral("FValueType");
inline const QString FSrcTableName = QStringLiteral("FSrcTableName");
inline const QString FSrcFieldName = QStringLiteral("FSrcFieldName");
inline const QString FSearch = QStringLiteral("FSearch");
inline const QString FMappingFieldName = QStringLiteral("FMappingFieldName");
inline const QString FDefaultValue = QStringLiteral("FDefaultValue");
inline const QString FIsUpdate = QStringLiteral("FIsUpdate");

// Bits of FNeedSave.
constexpr qint32 Required = 8;
constexpr qint32 NoDefaultValue = 32;
constexpr qint32 UpdateFlagFixed = 128;
constexpr qint32 NoTemplateColumn = 2048;
} // namespace row

// Fields of the project list recordset.
namespace projectlist {
inline const QString FInterID = QStringLiteral("FInterID");
inline const QString FName = QStringLiteral("FName");
inline const QString FProjectType = QStringLiteral("FProjectType");
} // namespace projectlist

// Fields every base-data recordset carries; submessage rows also carry FTypeID.
namespace basedata {
inline const QString FNumber = QStringLiteral("FNumber");
inline const QString FName = QStringLiteral("FName");
inline const QString FTypeID = QStringLiteral("FTypeID");
} // namespace basedata

} // namespace projectserver
