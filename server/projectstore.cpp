/*
 * Loads, saves and deletes projects with their field rows, leaving what differs between databases
 * to Storage. Rows pass through the field row codec, so the database sees them only as texts in
 * list order. A save encodes first, then locks, writes the record, replaces the rows and commits,
 * so that record and rows change together. A name conflict is answered as 0 and not as an error.
 */
#include "projectstore.h"

#include "fieldrowcodec.h"
#include "lostconnection.h"
#include "sqlstatement.h"
#include "storage.h"
#include "transaction.h"
#include "writerqueue.h"

#include "automation/automationerror.h"
#include "contract/projectserver.h"

namespace server {

namespace {

// Only finds out whether the project exists; save appends the storage's locking text to it.
const QString lockProject = QStringLiteral("SELECT id FROM projects WHERE id = ?");

// Decodes in stored order, as decodeFieldRow is handed the row before, or null for the first one.
FieldRows readRows(const QSqlDatabase &connection, const Storage &storage, qint32 id)
{
    FieldRows rows;
    for (const QString &text : storage.fieldRows(connection, id))
        rows.append(decodeFieldRow(text, rows.isEmpty() ? nullptr : rows.back().get()));
    return rows;
}

// Writes the project's own values, inserting it when its id is below 1, and answers its id;
// raises when the database refuses them (a name another project holds).
qint32 writeRecord(const Transaction &transaction, const ProjectRecord &project)
{
    if (project.id < 1)
        return transaction.storage().insertProject(transaction.connection(), project);
    transaction.storage().updateProject(transaction.connection(), project);
    return project.id;
}

} // namespace

ProjectStore::ProjectStore(std::shared_ptr<Database> database) : m_database(std::move(database)) {}

// An id of 0 or below lists every project.
QList<ProjectRecord> ProjectStore::list(qint32 id) const
{
    return m_database->storage().projects(m_database->connection(), id);
}

std::optional<StoredProject> ProjectStore::load(qint32 id) const
{
    // One transaction spans both queries, the record and its rows.
    Transaction transaction(*m_database, Transaction::Mode::Read);
    std::optional<StoredProject> stored;
    // Ids are above 0; 0 and below would list every project.
    if (const QList<ProjectRecord> records =
            id > 0 ? transaction.storage().projects(transaction.connection(), id) : QList<ProjectRecord>();
        !records.isEmpty())
        stored =
            StoredProject{records.first(), readRows(transaction.connection(), transaction.storage(), id)};
    transaction.commit();
    return stored;
}

FieldRows ProjectStore::rows(qint32 id) const
{
    return readRows(m_database->connection(), m_database->storage(), id);
}

// Answers the project's id, or 0 when the project to update no longer exists or another one holds
// the name; other failures raise.
qint32 ProjectStore::save(const ProjectRecord &project, const std::optional<FieldRows> &rows) const
{
    const bool inserting = project.id < 1;
    // Encoded before the write lock is taken, which then is held only for the writing itself.
    const std::optional<QStringList> rowTexts = rows ? std::optional(encodeRows(*rows)) : std::nullopt;
    Transaction transaction(*m_database, Transaction::Mode::Write);
    qint32 id = project.id;
    // An update holds its project's row until it commits, so that saves of one project take
    // turns while saves of others go on.
    if (!inserting && !Statement(transaction.connection(),
                                 lockProject + transaction.storage().lockedForUpdate(), Effect::Reads)
                           .scalar({id})
                           .isValid())
        return 0;
    // Taken after the project's row and before the write. Keep this order in any new path that
    // needs both locks, since taking them the other way round could deadlock with a save.
    transaction.storage().lockProjectName(transaction.connection(), project.name);
    try {
        id = writeRecord(transaction, project);
    } catch (const LostConnection &) {
        // This handler has to come before the broader one, whose rollback and name lookup need a
        // working connection.
        throw;
    } catch (const automation::AutomationError &failure) {
        // Comes before the name lookup because PostgreSQL refuses further statements in a failed
        // transaction until it is rolled back.
        transaction.rollback();
        // Two clients may race past the name check; the unique name lets one of them win.
        if (nameHeldByOther(project.name, project.id))
            return 0;
        raiseStorageError(QStringLiteral("The project could not be saved: %1").arg(failure.description()));
    }
    // Without a field map the stored rows stay as they are; an empty map still gets here and
    // replaces them.
    if (rowTexts)
        transaction.storage().replaceFieldRows(transaction.connection(), id, *rowTexts);
    transaction.commit();
    return id;
}

// Works inside the caller's transaction and neither commits nor rolls back. A taken name raises
// here instead of giving 0, and rows are encoded after the record is written, so on an error the
// caller must not commit.
qint32 ProjectStore::insert(const Transaction &transaction, const ProjectRecord &project,
                            const FieldRows &rows)
{
    ProjectRecord inserted = project;
    // Clearing the id makes writeRecord insert, even when the record was copied from a stored
    // project.
    inserted.id = 0;
    const qint32 id = writeRecord(transaction, inserted);
    transaction.storage().replaceFieldRows(transaction.connection(), id, encodeRows(rows));
    return id;
}

// Checks the number of rows before encoding any, and stops at the first row that fails.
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
            // Raised anew to name the row: when two texts are done, the failing one is row 3. The
            // codec's own reason is kept in the message.
            throw automation::AutomationError(automation::error::InvalidProcedureCall,
                                              QStringLiteral("Row %1 of the field map cannot be stored: %2")
                                                  .arg(texts.size() + 1)
                                                  .arg(failure.description()),
                                              projectserver::ProjectProgId);
        }
    }
    return texts;
}

bool ProjectStore::remove(qint32 id) const
{
    // A single statement needs no Transaction, but it still takes its turn among the writers, held
    // until the function returns.
    const WriteTurn turn(*m_database);
    // No affected row means that no project had this id, which gives false and not an error.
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
    // A project keeping its own name is no conflict: holder 7 against id 7 gives false, holder 4
    // gives true. For a new project, whose id is below 1, any holder counts as another.
    return holder && *holder != id;
}

std::optional<qint32> ProjectStore::nameHolder(const QString &name) const
{
    return m_database->storage().projectNamed(m_database->connection(), name);
}

} // namespace server
