#pragma once

#include "automation/dictionary.h"
#include "automation/recordset.h"
#include "automation/vector.h"

#include <memory>

// The project server calls of an export or import, each on a fresh "W2MPDMProject.CProject"
// from the object registry. Errors of the server pass on as they are; an answer of the wrong
// kind raises error 13 naming the call.
namespace projectfiles::serverclient {

// Every stored project (GetProjectList with 0); raises error 13 too when the recordset lacks a
// field of projectserver::projectlist.
std::shared_ptr<automation::Recordset> projectList(const QString &login);
// The package, or nullptr when the server answers Nothing.
std::shared_ptr<automation::Dictionary> loadProject(const QString &login, qint32 id);
std::shared_ptr<automation::Vector> fieldMap(const QString &login, qint32 id);
// The field map of a package LoadProject gave for project `id`: the one it carries, else
// GetFieldMap's.
std::shared_ptr<automation::Vector> fieldMapOf(const QString &login, qint32 id,
                                               const automation::Dictionary &project);
std::shared_ptr<automation::Vector> emptyFieldMap(const QString &login, qint32 projectType);
// True when no stored project has the name; Null counts as False.
bool nameIsFree(const QString &login, const QString &name);
qint32 saveProject(const QString &login, const std::shared_ptr<automation::Dictionary> &package);

// The rows of a field-map package; raises error 13 when an element is no Dictionary.
QList<std::shared_ptr<automation::Dictionary>> rowsOf(const automation::Vector &fieldMap,
                                                      const QString &call);

} // namespace projectfiles::serverclient
