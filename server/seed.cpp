/*
 * Fills a new database inside the caller's transaction, one part after another.
 */
#include "seed.h"

namespace server {

void seedDatabase(const Transaction &transaction, const QString &templateFolder)
{
    seedCatalogues(transaction);
    seedBaseData(transaction);
    seedProjects(transaction, templateFolder);
}

} // namespace server
