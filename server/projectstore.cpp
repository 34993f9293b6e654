#include "projectstore.h"

#include "fieldrowcodec.h"
#include "sqlstatement.h"
#include "transaction.h"
#include "writerqueue.h"

#include "automation/automationerror.h"
#include "contract/projectserver.h"

#include <QSqlError>

namespace server {

namespace {

const QString selectProjects =
    QStringLiteral("SELECT id, name, description, project_type, template_path, source FROM projects");
const QString insertProject = QStringLiteral("INSERT INTO projects (name, description, project_type, template_path, "
                                             "source) VALUES (?, ?, ?, ?, ?) RETURNING id");
const QString updateProject = QStringLiteral("UPDATE projects SET name = ?, description = ?, project_type = ?, "
                                             "template_path = ?, source = ? WHERE id = ?");
const QString selectRows = QStringLiteral("SELECT row_json FROM field_rows WHERE project_id = ? ORDER BY ordinal");

ProjectRecord recordAt(const QSqlQuery &query)
{
    return ProjectRecord{query.value(0).toInt(),    query.value(1).toString(), query.value(2).toString(),
                         query.value(3).toInt(),    query.value(4).toString(), query.value(5).toString()};
}

FieldRows readRows(const QSqlDatabase &connection, qint32 id)
{
    Statement query(connection, selectRows);
    query.exec({id});
    FieldRows rows;
    QSqlQuery &results = query.query();
    while (results.next())
        rows.append(decodeFieldRow(results.value(0).toString(), rows.isEmpty() ? nullptr : rows.back().get()));
    return rows;
}

} // namespace

ProjectStore::ProjectStore(std::shared_ptr<Database> database) : m_database(std::move(database)) {}

QList<ProjectRecord> ProjectStore::list(qint32 id) const
{
    Statement query(m_database->connection(),
                    selectProjects + (id > 0 ? QStringLiteral(" WHERE id = ?") : QString()) +
                        QStringLiteral(" ORDER BY id"));
    if (id > 0)
        query.exec({id});
    else
        query.exec();
    QList<ProjectRecord> projects;
    while (query.next())
        projects.append(recordAt(query.query()));
    return projects;
}

std::optional<StoredProject> ProjectStore::load(qint32 id) const
{
    Transaction transaction(*m_database, Transaction::Mode::Read);
    std::optional<StoredProject> stored;
    {
        Statement query(transaction.connection(), selectProjects + QStringLiteral(" WHERE id = ?"));
        query.exec({id});
        if (query.next())
            stored = StoredProject{recordAt(query.query()), {}};
    }
    if (stored)
        stored->rows = readRows(transaction.connection(), id);
    transaction.commit();
    return stored;
}

FieldRows ProjectStore::rows(qint32 id) const
{
    return readRows(m_database->connection(), id);
}

qint32 ProjectStore::save(const ProjectRecord &project, const std::optional<FieldRows> &rows) const
{
    const bool inserting = project.id < 1;
    Transaction transaction(*m_database, Transaction::Mode::Write);
    qint32 id = project.id;
    {
        Statement head(transaction.connection(), inserting ? insertProject : updateProject);
        const bool stored =
            inserting ? head.tryExec({project.name, project.description, project.type, project.templatePath,
                                      project.source})
                      : head.tryExec({project.name, project.description, project.type, project.templatePath,
                                      project.source, project.id});
        if (!stored) {
            const QString failure = head.query().lastError().text();
            head.query().finish();
            transaction.rollback();
            // Two clients may race past the name check; the unique name lets one of them win.
            if (nameHeldByOther(project.name, project.id))
                return 0;
            raiseStorageError(QStringLiteral("The project could not be saved: %1").arg(failure));
        }
        if (inserting) {
            if (!head.next())
                raiseStorageError(QStringLiteral("The database gave no id for the new project"));
            id = head.value(0).toInt();
        } else if (head.rowsAffected() < 1) {
            return 0;
        }
    }
    if (rows) {
        if (!inserting)
            Statement(transaction.connection(), QStringLiteral("DELETE FROM field_rows WHERE project_id = ?"))
                .exec({id});
        writeRows(transaction, id, *rows);
    }
    transaction.commit();
    return id;
}

qint32 ProjectStore::insert(const Transaction &transaction, const ProjectRecord &project, const FieldRows &rows)
{
    const QVariant id = Statement(transaction.connection(), insertProject)
                            .scalar({project.name, project.description, project.type, project.templatePath,
                                     project.source});
    writeRows(transaction, id.toInt(), rows);
    return id.toInt();
}

void ProjectStore::writeRows(const Transaction &transaction, qint32 id, const FieldRows &rows)
{
    Statement insertion(transaction.connection(),
                        QStringLiteral("INSERT INTO field_rows (project_id, ordinal, row_json) VALUES (?, ?, ?)"));
    qint32 ordinal = 0;
    for (const auto &fieldRow : rows) {
        ++ordinal;
        QString text;
        try {
            text = encodeFieldRow(fieldRow);
        } catch (const automation::AutomationError &failure) {
            throw automation::AutomationError(automation::error::InvalidProcedureCall,
                                              QStringLiteral("Row %1 of the field map cannot be stored: %2")
                                                  .arg(ordinal)
                                                  .arg(failure.description()),
                                              projectserver::ProjectProgId);
        }
        insertion.exec({id, ordinal, text});
    }
}

bool ProjectStore::remove(qint32 id) const
{
    const WriteTurn turn(*m_database);
    return Statement(m_database->connection(), QStringLiteral("DELETE FROM projects WHERE id = ?"))
               .exec({id})
               .rowsAffected() > 0;
}

bool ProjectStore::nameIsFree(const QString &name) const
{
    return !Statement(m_database->connection(), QStringLiteral("SELECT id FROM projects WHERE name = ?"))
                .scalar({name})
                .isValid();
}

bool ProjectStore::nameHeldByOther(const QString &name, qint32 id) const
{
    const QVariant holder =
        Statement(m_database->connection(), QStringLiteral("SELECT id FROM projects WHERE name = ?")).scalar({name});
    return holder.isValid() && holder.toInt() != id;
}

} // namespace server
