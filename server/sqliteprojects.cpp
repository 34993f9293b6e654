/*
 * Reads and writes project rows through prepared SQLite statements, with text passed directly
 * rather than through QtSql. The SQL texts, bindValues and the column reads in list depend on one
 * shared order of columns, so a new column has to be added to all of them together.
 */
#include "sqliteprojects.h"

#include "sqlitestatement.h"
#include "sqlstatement.h"

namespace server::sqliteprojects {

namespace {

// Both selects name the same columns in the same order, so one loop in list can read either
// result.
constexpr char selectAll[] =
    "SELECT id, name, description, project_type, template_path, source FROM projects ORDER BY id";
constexpr char selectOne[] =
    "SELECT id, name, description, project_type, template_path, source FROM projects WHERE id = ?";
constexpr char insertProject[] =
    "INSERT INTO projects (name, description, project_type, template_path, source) "
    "VALUES (?, ?, ?, ?, ?) RETURNING id";
constexpr char updateProject[] = "UPDATE projects SET name = ?, description = ?, project_type = ?, "
                                 "template_path = ?, source = ? WHERE id = ?";
constexpr char selectNameHolder[] = "SELECT id FROM projects WHERE name = ?";

constexpr char subject[] = "The project";

// Parameters 1 to 5 stand in the same order in the insert and the update; the update's id follows
// as 6.
void bindValues(const KeptSqliteStatement &statement, const ProjectRecord &project)
{
    statement->bind(1, QStringView(project.name));
    statement->bind(2, QStringView(project.description));
    statement->bind(3, project.type);
    statement->bind(4, QStringView(project.templatePath));
    statement->bind(5, QStringView(project.source));
}

} // namespace

QList<ProjectRecord> list(const QSqlDatabase &connection, qint32 id)
{
    // An id of 0 or below selects all projects; an id that no project has gives an empty list.
    const KeptSqliteStatement query(connection, id > 0 ? selectOne : selectAll, subject);
    if (id > 0)
        query->bind(1, id);
    QList<ProjectRecord> projects;
    while (query->step())
        projects.append({query->integer(0), query->text(1), query->text(2), query->integer(3), query->text(4),
                         query->text(5)});
    return projects;
}

qint32 insert(const QSqlDatabase &connection, const ProjectRecord &project)
{
    const KeptSqliteStatement statement(connection, insertProject, subject);
    bindValues(statement, project);
    if (!statement->step())
        raiseStorageError(QStringLiteral("The database gave no id for the new project"));
    return statement->integer(0);
}

// An id that no project has changes no row, and this is not reported to the caller.
void update(const QSqlDatabase &connection, const ProjectRecord &project)
{
    const KeptSqliteStatement statement(connection, updateProject, subject);
    bindValues(statement, project);
    statement->bind(6, project.id);
    statement->step();
}

// The holder may be the very project being renamed, so a caller has to compare the id before
// calling the name taken.
std::optional<qint32> nameHolder(const QSqlDatabase &connection, QStringView name)
{
    const KeptSqliteStatement holder(connection, selectNameHolder, "The project name check");
    holder->bind(1, name);
    if (!holder->step())
        return std::nullopt;
    return holder->integer(0);
}

} // namespace server::sqliteprojects
