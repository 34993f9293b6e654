#include "projectstore.h"

#include "fieldrowcodec.h"
#include "postgresrows.h"
#include "sqlitestatement.h"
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
constexpr char selectNameHolder[] = "SELECT id FROM projects WHERE name = ?";

ProjectRecord recordAt(const QSqlQuery &query)
{
    return ProjectRecord{query.value(0).toInt(),    query.value(1).toString(), query.value(2).toString(),
                         query.value(3).toInt(),    query.value(4).toString(), query.value(5).toString()};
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
        stored->rows = readRows(transaction.connection(), transaction.dialect(), id);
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
    {
        Statement head(transaction.connection(), inserting ? insertProject : updateProject);
        const bool stored =
            inserting ? head.tryExec({project.name, project.description, project.type, project.templatePath,
                                      project.source})
                      : head.tryExec({project.name, project.description, project.type, project.templatePath,
                                      project.source, project.id});
        if (!stored) {
            const QString failure = head.failure();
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
        }
    }
    if (rowTexts)
        writeRows(transaction, id, *rowTexts);
    transaction.commit();
    return id;
}

qint32 ProjectStore::insert(const Transaction &transaction, const ProjectRecord &project, const FieldRows &rows)
{
    const QVariant id = Statement(transaction.connection(), insertProject)
                            .scalar({project.name, project.description, project.type, project.templatePath,
                                     project.source});
    writeRows(transaction, id.toInt(), encodeRows(rows));
    return id.toInt();
}

QStringList ProjectStore::encodeRows(const FieldRows &rows)
{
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
    const QSqlDatabase connection = m_database->connection();
    // On SQLite through its own interface, the statement kept prepared: QtSql's binding and
    // result caching cost several times the lookup itself.
    if (m_database->dialect() == Dialect::Sqlite) {
        const KeptSqliteStatement holder(connection, selectNameHolder, "The project name check");
        holder->bind(1, QStringView(name));
        return !holder->step();
    }
    return !Statement(connection, QLatin1StringView(selectNameHolder)).scalar({name}).isValid();
}

bool ProjectStore::nameHeldByOther(const QString &name, qint32 id) const
{
    const QVariant holder =
        Statement(m_database->connection(), QLatin1StringView(selectNameHolder)).scalar({name});
    return holder.isValid() && holder.toInt() != id;
}

} // namespace server
