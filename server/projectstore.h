#pragma once

#include "database.h"
#include "projectrecord.h"

#include "automation/dictionary.h"

#include <QList>

#include <optional>

namespace server {

class Transaction;

using FieldRows = QList<std::shared_ptr<automation::Dictionary>>;

struct StoredProject
{
    ProjectRecord record;
    FieldRows rows;
};

// The stored projects and their field-map rows. Names are unique in the database; every save
// writes the project and all its rows in one transaction, or nothing.
class ProjectStore
{
public:
    explicit ProjectStore(std::shared_ptr<Database> database);

    // The project with that id (when above 0), otherwise all projects, ordered by id.
    QList<ProjectRecord> list(qint32 id) const;
    // The project and its rows, read together; nothing for an unknown id.
    std::optional<StoredProject> load(qint32 id) const;
    // The project's rows in order; none for an unknown id.
    FieldRows rows(qint32 id) const;
    // Saves the project: an id below 1 inserts it, any other replaces the stored project of that
    // id. rows replace the stored rows; without them an update keeps the stored rows and an
    // insert stores none. Answers the stored id, or 0 when nothing was saved (an unknown id, or
    // a name another project holds). More rows than projectserver::MaxFieldRows, or a row that
    // cannot be stored, raise error 5 and leave the stored state as it was.
    qint32 save(const ProjectRecord &project, const std::optional<FieldRows> &rows) const;
    // Deletes the project and its rows; False for an unknown id.
    bool remove(qint32 id) const;
    // True when no stored project has exactly this name.
    bool nameIsFree(const QString &name) const;

    // Inserts a project with its rows inside the transaction and answers its id (raises on a
    // duplicate name).
    static qint32 insert(const Transaction &transaction, const ProjectRecord &project, const FieldRows &rows);

private:
    // The rows as stored, in order; raises error 5 for more rows than projectserver::MaxFieldRows
    // and naming the first row that cannot be stored.
    static QStringList encodeRows(const FieldRows &rows);
    bool nameHeldByOther(const QString &name, qint32 id) const;
    // The id of the project of exactly that name, or nothing.
    std::optional<qint32> nameHolder(const QString &name) const;

    std::shared_ptr<Database> m_database;
};

} // namespace server
