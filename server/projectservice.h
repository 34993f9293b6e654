#pragma once

#include "callersession.h"
#include "fieldcatalogue.h"
#include "projectstore.h"

#include "automation/object.h"

namespace server {

// The class answering "W2MPDMProject.CProject": projects, their field maps and the item
// catalogue's custom fields. Each call checks the caller's session (first argument, the login
// property string) through the CallerSession the object was made with, and then its arguments;
// every answer is a fresh object.
//
// GetProjectList(login[, FInterID]) lists the project of that id when above 0, otherwise all,
// ordered by id; LoadProject(login, FInterID) answers the project package or Nothing;
// SaveProject(login, package) answers the stored id or 0; DeleteProject(login, FInterID) answers
// whether it deleted; ValidateProjectName(login, name) answers whether the name is free;
// SyncItemCustomField(login); GetFieldMap(login, FInterID[, page]) answers the stored rows, with a
// page above 0 only the rows of that FPage (absent FPage counts as 1); GetEmptyFieldMap(login,
// type) answers the catalogue rows of the type without mappings. Saving a new project needs the
// right NewProject, saving a stored one ModifyProject, deleting DeleteProject; a call without
// the right raises NoRight and changes nothing.
class ProjectService : public automation::Dispatchable<ProjectService>
{
public:
    static const automation::MemberTable<ProjectService> &members();

    ProjectService(std::shared_ptr<Database> database, CallerSession caller);

    QString typeName() const override { return QStringLiteral("CProject"); }

private:
    void checkSession(const automation::Arguments &args) const;
    SessionUser caller(const automation::Arguments &args) const;
    // Refuses (error NoRight) a caller whose user lacks a bit of the mask.
    static void requireRight(const SessionUser &user, qint32 mask, const QString &what);
    qint32 idArgument(const automation::Variant &value) const;

    automation::Variant getProjectList(const automation::Arguments &args) const;
    automation::Variant loadProject(const automation::Arguments &args) const;
    automation::Variant saveProject(const automation::Arguments &args) const;
    automation::Variant deleteProject(const automation::Arguments &args) const;
    automation::Variant validateProjectName(const automation::Arguments &args) const;
    automation::Variant syncItemCustomField(const automation::Arguments &args) const;
    automation::Variant getFieldMap(const automation::Arguments &args) const;
    automation::Variant getEmptyFieldMap(const automation::Arguments &args) const;

    CallerSession m_caller;
    ProjectStore m_projects;
    FieldCatalogue m_catalogue;
};

} // namespace server
