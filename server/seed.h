#pragma once

#include "fieldcatalogue.h"

#include <QStringList>

namespace server {

class Transaction;

// The data of a new database, as a fresh installation holds it: the import-field catalogues of
// the three project types, the item custom fields not yet in the item catalogue, demo base
// data of every kind and example projects, whose template workbooks are named in templateFolder.
void seedDatabase(const Transaction &transaction, const QString &templateFolder);

// The parts of the seed, each filling its tables inside the transaction.
void seedCatalogues(const Transaction &transaction);
void seedBaseData(const Transaction &transaction);
void seedProjects(const Transaction &transaction, const QString &templateFolder);

// The catalogue a new database holds for a project type (empty for a type without one).
QList<CatalogueField> seededCatalogue(qint32 projectType);

// The file names of the example projects' template workbooks.
QStringList demoTemplateFiles();
// The file names of every demo workbook a new database gets beside it: the example projects'
// templates, and a PDM export that no project maps yet, for making a new project from.
QStringList demoWorkbookFiles();

// What provideDemoTemplates did: the workbooks it copied, and why it could not copy others.
struct DemoTemplateCopy
{
    QStringList copied;
    QStringList problems;
};

// Copies each demo workbook (demoWorkbookFiles) that targetFolder lacks from
// sourceFolder, creating targetFolder when needed; a file already in targetFolder is kept as
// it is. Raises nothing: a workbook that cannot be copied is named in the problems.
DemoTemplateCopy provideDemoTemplates(const QString &sourceFolder, const QString &targetFolder);

} // namespace server
