/*
 * Decides whether an SQLite file can be taken as a project database. The tests run on the caller's
 * transaction, and each refusal made here leaves through refuseDatabaseFile, so callers see one
 * kind of error with differing reasons.
 */
#include "sqlitefile.h"

#include "automation/automationerror.h"
#include "contract/rpcprotocol.h"
#include "schema.h"
#include "sqlstatement.h"
#include "transaction.h"

namespace server {

void refuseDatabaseFile(const QString &why)
{
    throw automation::AutomationError(automation::error::InvalidProcedureCall, why,
                                      projectserver::rpc::ServerSource);
}

DatabaseSettings readOnlyFile(const QString &path)
{
    DatabaseSettings settings = DatabaseSettings::sqlite(path);
    settings.readOnly = true;
    return settings;
}

// The order matters: the encoding is read first because that read also exposes a file that is no
// database, and the schema is looked at only afterwards.
int projectFileVersion(const Transaction &file, const QString &path)
{
    QString encoding;
    try {
        // The first read of a file that is no SQLite database fails.
        encoding = Statement(file.connection(), QStringLiteral("PRAGMA encoding")).scalar().toString();
    } catch (const automation::AutomationError &failure) {
        refuseDatabaseFile(
            QStringLiteral("\"%1\" is no SQLite database: %2").arg(path, failure.description()));
    }
    // Text is read as its stored UTF-8 bytes.
    if (encoding != u"UTF-8")
        refuseDatabaseFile(QStringLiteral("\"%1\" stores its text in %2; only UTF-8 databases are taken")
                               .arg(path, encoding));
    const int version = Schema::version(file);
    if (version == 0)
        refuseDatabaseFile(QStringLiteral("\"%1\" holds no project schema").arg(path));
    // Older versions pass and are returned for the caller to judge. If the latest were 7, then 5
    // and 7 would be returned and 8 refused.
    if (version > Schema::latestVersion())
        refuseDatabaseFile(
            QStringLiteral("\"%1\" has schema version %2, but this program knows versions up to %3 only")
                .arg(path)
                .arg(version)
                .arg(Schema::latestVersion()));
    return version;
}

} // namespace server
