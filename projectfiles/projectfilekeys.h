#pragma once

#include "contract/projectserver.h"

// The member names of a project file.
namespace projectfiles::keys {

inline const QString Format = QStringLiteral("format");
inline const QString Version = QStringLiteral("version");
inline const QString Project = QStringLiteral("project");
inline const QString Rows = QStringLiteral("rows");

// The properties are named as in a project package.
inline const QString &ProjectName = projectserver::package::ProjectName;
inline const QString &Description = projectserver::package::Description;
inline const QString &ProjectType = projectserver::package::ProjectType;
inline const QString &TemplatePath = projectserver::package::TemplatePath;
inline const QString &Source = projectserver::package::Source;

} // namespace projectfiles::keys
