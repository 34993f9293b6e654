#pragma once

#include "filecheck.h"

// A second read of a checked export that writes its rows out: the rejected rows, to be put right
// and checked again, and the records the import would receive from the others.
namespace importcheck {

struct ExportTargets
{
    // .xlsx or .csv for the rejected rows; "" for none.
    QString rejectedRowsPath;
    // Whether the rejected rows take the codes that names resolved to in place of the names.
    bool applyResolvedNames = false;
    // A file of JSON lines for the records, one object per accepted row, field key to value
    // (defaults applied, codes resolved); "" for none.
    QString recordsPath;
};

struct ExportCounts
{
    qint64 rejectedRows = 0;
    qint64 records = 0;
    // False when the read was cancelled: nothing is written then.
    bool completed = false;
};

// Reads the file again with the setup of `report`'s check and writes what `targets` asks for.
// Raises for a file that cannot be read or written; files not completed are removed, and a file
// written before is left as it was.
ExportCounts exportRows(const QString &path, const QString &sheet, const CheckSetup &setup,
                        const Report &report, const ExportTargets &targets, const CheckOptions &options = {});

} // namespace importcheck
