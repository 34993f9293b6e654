#pragma once

#include "projectrecord.h"

#include <QList>
#include <QSqlDatabase>

#include <optional>

namespace server::sqliteprojects {

// The projects' own values on an SQLite connection of QtSql, written and read through SQLite's
// own interface in UTF-8, the file's encoding. QtSql's driver passes text to SQLite as UTF-16,
// and SQLite's conversions between the two change some texts: on the way in a leading U+FEFF or
// U+FFFE is taken for a byte-order mark (after U+FFFE the rest is read byte-swapped), on the way
// out U+FFFE and U+FFFF come back as U+FFFD. The statements are kept prepared on the connection.
// Failures raise storage errors.

// The project with that id (when above 0), otherwise all projects, ordered by id.
QList<ProjectRecord> list(const QSqlDatabase &connection, qint32 id);

// Inserts the project (its id unused) and answers the new id; raises for a name another project
// holds.
qint32 insert(const QSqlDatabase &connection, const ProjectRecord &project);

// Writes the project's values over those of the project of its id; raises for a name another
// project holds.
void update(const QSqlDatabase &connection, const ProjectRecord &project);

// The id of the project of exactly that name, or nothing.
std::optional<qint32> nameHolder(const QSqlDatabase &connection, QStringView name);

} // namespace server::sqliteprojects
