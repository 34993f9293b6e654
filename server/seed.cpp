#include "seed.h"

namespace server {

void seedDatabase(const Transaction &transaction)
{
    seedCatalogues(transaction);
    seedBaseData(transaction);
    seedProjects(transaction);
}

} // namespace server
