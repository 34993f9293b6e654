#pragma once

#include "fieldcatalogue.h"

namespace server {

class Transaction;

// The data of a new database, as a fresh installation holds it: the import-field catalogues of
// the three project types, the item custom fields not yet in the item catalogue, demo base
// data of every kind and example projects.
void seedDatabase(const Transaction &transaction);

// The parts of the seed, each filling its tables inside the transaction.
void seedCatalogues(const Transaction &transaction);
void seedBaseData(const Transaction &transaction);
void seedProjects(const Transaction &transaction);

// The catalogue a new database holds for a project type (empty for a type without one).
QList<CatalogueField> seededCatalogue(qint32 projectType);

} // namespace server
