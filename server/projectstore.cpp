#include "projectstore.h"

#include "fieldrowcodec.h"
#include "lostconnection.h"
#include "postgresrows.h"
#include "sqliteprojects.h"
#include "sqliterows.h"
#include "sqlstatement.h"
#include "transaction.h"
#include "writerqueue.h"

#include "automation/automationerror.h"
#include "contract/projectserver.h"

namespace server {

namespace {

const QString selectProjects =
    QStringLiteral("SELECT id, name, description, project_type, template_path, source FROM projects");
const QString insertProject = QStringLiteral("INSERT INTO projects (name, description, project_type, template_path, "
                                             "source) VALUES (?, ?, ?, ?, ?) RETURNING id");
const QString updateProject = QStringLiteral("UPDATE projects SET name = ?, description = ?, project_type = ?, "
                                             "template_path = ?, source = ? WHERE id = ?");
const QString lockProject = QStringLiteral("SELECT id FROM projects WHERE id = ?");
const QString selectNameHolder = QStringLiteral("SELECT id FROM projects WHERE name = ?");

// The project of that id (when above 0), otherwise all projects, ordered by id.
QList<ProjectRecord> readRecords(const QSqlDatabase &connection, Dialect dialect, qint32 id)
{
    if (dialect == Dialect::Sqlite)
        return sqliteprojects::list(connection, id);
    Statement query(connection, selectProjects + (id > 0 ? QStringLiteral(" WHERE id = ?") : QString()) +
                                    QStringLiteral(" ORDER BY id"));
    if (id > 0)
        query.exec({id});
    else
        query.exec();
    QList<ProjectRecord> projects;
    while (query.next())
        projects.append({query.value(0).toInt(), query.value(1).toString(), query.value(2).toString(),
                         query.value(3).toInt(), query.value(4).toString(), query.value(5).toString()});
    return projects;
}

// Writes the project's own values, inserting it when its id is below 1, and answers its id;
// raises when the database refuses them (a name another project holds).
qint32 writeRecord(const QSqlDatabase &connection, Dialect dialect, const ProjectRecord &project)
{
    const bool inserting = project.id < 1;
    if (dialect == Dialect::Sqlite) {
        if (inserting)
            return sqliteprojects::insert(connection, project);
        sqliteprojects::update(connection, project);
        return project.id;
    }
    Statement head(connection, inserting ? insertProject : updateProject);
    if (!inserting) {
        head.exec({project.name, project.description, project.type, project.templatePath, project.source,
                   project.id});
        return project.id;
    }
    const QVariant id =
        head.scalar({project.name, project.description, project.type, project.templatePath, project.source});
    if (!id.isValid())
        raiseStorageError(QStringLiteral("The database gave no id for the new project"));
    return id.toInt();
}

QStringList readRowTexts(const QSqlDatabase &connection, Dialect dialect, qint32 id)
{
    return dialect == Dialect::Sqlite ? sqliterows::read(connection, id) : postgresrows::read(connection, id);
}

FieldRows readRows(const QSqlDatabase &connection, Dialect dialect, qint32 id)
{
    FieldRows rows;
    for (const QString &text : readRowTexts(connection, dialect, id))
        rows.append(decodeFieldRow(text, rows.isEmpty() ? nullptr : rows.back().get()));
    return rows;
}

// The rows whose text differs from the stored one, with their 1-based ordinals.
QList<std::pair<qint32, QString>> changedRows(const QStringList &stored, const QStringList &rowTexts)
{
    QList<std::pair<qint32, QString>> changed;
    for (qsizetype row = 0; row < rowTexts.size(); ++row) {
        if (row >= stored.size() || stored.at(row) != rowTexts.at(row))
            changed.append({qint32(row + 1), rowTexts.at(row)});
    }
    return changed;
}

} // namespace

ProjectStore::ProjectStore(std::shared_ptr<Database> database) : m_database(std::move(database)) {}

QList<ProjectRecord> ProjectStore::list(qint32 id) const
{
    return readRecords(m_database->connection(), m_database->dialect(), id);
}

std::optional<StoredProject> ProjectStore::load(qint32 id) const
{
    Transaction transaction(*m_database, Transaction::Mode::Read);
    std::optional<StoredProject> stored;
    // Ids are above 0; 0 and below would list every project.
    if (const QList<ProjectRecord> records =
            id > 0 ? readRecords(transaction.connection(), transaction.dialect(), id)
                   : QList<ProjectRecord>();
        !records.isEmpty())
        stored =
            StoredProject{records.first(), readRows(transaction.connection(), transaction.dialect(), id)};
    transaction.commit();
    return stored;
}

FieldRows ProjectStore::rows(qint32 id) const
{
    return readRows(m_database->connection(), m_database->dialect(), id);
}

qint32 ProjectStore::save(const ProjectRecord &project, const std::optional<FieldRows> &rows) const
{
    const bool inserting = project.id < 1;
    // Encoded before the write lock is taken, which then is held only for the writing itself.
    const std::optional<QStringList> rowTexts = rows ? std::optional(encodeRows(*rows)) : std::nullopt;
    Transaction transaction(*m_database, Transaction::Mode::Write);
    qint32 id = project.id;
    // An update holds its project's row until it commits, so that saves of one project take
    // turns while saves of others go on.
    if (!inserting && !Statement(transaction.connection(), lockProject + lockedForUpdate(transaction.dialect()))
                            .scalar({id})
                            .isValid())
        return 0;
    if (const QString lock = nameLock(transaction.dialect()); !lock.isEmpty())
        Statement(transaction.connection(), lock).exec({project.name});
    try {
        id = writeRecord(transaction.connection(), transaction.dialect(), project);
    } catch (const LostConnection &) {
        throw;
    } catch (const automation::AutomationError &failure) {
        transaction.rollback();
        // Two clients may race past the name check; the unique name lets one of them win.
        if (nameHeldByOther(project.name, project.id))
            return 0;
        raiseStorageError(QStringLiteral("The project could not be saved: %1").arg(failure.description()));
    }
    if (rowTexts)
        writeRows(transaction, id, *rowTexts);
    transaction.commit();
    return id;
}

qint32 ProjectStore::insert(const Transaction &transaction, const ProjectRecord &project, const FieldRows &rows)
{
    ProjectRecord inserted = project;
    inserted.id = 0;
    const qint32 id = writeRecord(transaction.connection(), transaction.dialect(), inserted);
    writeRows(transaction, id, encodeRows(rows));
    return id;
}

QStringList ProjectStore::encodeRows(const FieldRows &rows)
{
    if (rows.size() > projectserver::MaxFieldRows)
        throw automation::AutomationError(
            automation::error::InvalidProcedureCall,
            QStringLiteral("The field map has %1 rows; a project holds at most %2")
                .arg(rows.size())
                .arg(projectserver::MaxFieldRows),
            projectserver::ProjectProgId);
    QStringList texts;
    texts.reserve(rows.size());
    for (const auto &fieldRow : rows) {
        try {
            texts.append(encodeFieldRow(fieldRow));
        } catch (const automation::AutomationError &failure) {
            throw automation::AutomationError(automation::error::InvalidProcedureCall,
                                              QStringLiteral("Row %1 of the field map cannot be stored: %2")
                                                  .arg(texts.size() + 1)
                                                  .arg(failure.description()),
                                              projectserver::ProjectProgId);
        }
    }
    return texts;
}

void ProjectStore::writeRows(const Transaction &transaction, qint32 id, const QStringList &rowTexts)
{
    // Only rows whose text differs from the stored one are written: reading the stored rows in
    // one pass costs less than offering each row to an upsert (which on PostgreSQL also locks
    // every row it is offered), and most saves change few rows.
    qsizetype storedCount = 0;
    if (transaction.dialect() == Dialect::Sqlite) {
        const QStringList stored = sqliterows::read(transaction.connection(), id);
        sqliterows::write(transaction.connection(), id, changedRows(stored, rowTexts));
        storedCount = stored.size();
    } else {
        const postgresrows::StoredRows stored = postgresrows::readForSave(transaction.connection(), id);
        postgresrows::write(transaction.connection(), id, changedRows(stored.texts, rowTexts), stored.places);
        storedCount = stored.texts.size();
    }
    if (storedCount > rowTexts.size())
        Statement(transaction.connection(),
                  QStringLiteral("DELETE FROM field_rows WHERE project_id = ? AND ordinal > ?"))
            .exec({id, qint32(rowTexts.size())});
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
    return !nameHolder(name);
}

bool ProjectStore::nameHeldByOther(const QString &name, qint32 id) const
{
    const std::optional<qint32> holder = nameHolder(name);
    return holder && *holder != id;
}

std::optional<qint32> ProjectStore::nameHolder(const QString &name) const
{
    const QSqlDatabase connection = m_database->connection();
    // On SQLite through its own interface, which also passes the name exactly, the statement
    // kept prepared: QtSql's binding and result caching cost several times the lookup itself.
    if (m_database->dialect() == Dialect::Sqlite)
        return sqliteprojects::nameHolder(connection, name);
    const QVariant holder = Statement(connection, selectNameHolder).scalar({name});
    return holder.isValid() ? std::optional(holder.toInt()) : std::nullopt;
}

} // namespace server
