#include "databasehealth.h"

#include "server/lostconnection.h"
#include "server/sqlstatement.h"
#include "server/transaction.h"

namespace server {

HealthReport checkDatabase(const Database &database)
{
    try {
        retryOnceOnLostConnection([&database] {
            const Transaction read(database, Transaction::Mode::Read);
            // Reads a page of the database, where a bare SELECT 1 would not touch an SQLite file.
            return Statement(read.connection(), QStringLiteral("SELECT version FROM schema_version"))
                .scalar();
        });
        return {true, {}};
    } catch (const automation::AutomationError &) {
        return {false, QStringLiteral("the database cannot be reached")};
    }
}

} // namespace server
