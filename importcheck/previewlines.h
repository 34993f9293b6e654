#pragma once

#include "rowchecker.h"

#include <QList>
#include <QString>
#include <QStringList>

// What the import would make of data rows of a template sheet under a mapping, as the preview
// and the whole-file check show them.
namespace importcheck {

struct PreviewCell
{
    enum class Mark
    {
        None,
        Fault,   // the row's faults name the field: the import would reject the row
        Warning, // only warnings name it: taken with a change (a code by its name)
    };

    QString text;
    Mark mark = Mark::None;
    // The texts of the faults and warnings naming the field, one a line; "" for none.
    QString tip;
};

// One cell per field of a checked row, in the fields' order: the value the import receives (a
// name taken as a code shows the code), a default followed by " (description)" when the
// description is not empty. `faults` decide the marks: the row's own, or those a whole-file
// check found for it.
QList<PreviewCell> previewCells(const CheckedRow &row, const QList<Fault> &faults,
                                const QStringList &descriptions);

// The data rows through one RowChecker over the header, in order, each as previewCells show it
// with its own faults. `rows` are the sheet's rows after the header (TemplateRow indexes).
struct PreviewLine
{
    int row = 0; // as the spreadsheet numbers it
    QList<PreviewCell> cells;
};
QList<PreviewLine> previewLines(const CheckSetup &setup, const QStringList &descriptions,
                                const QStringList &header, const QList<std::pair<int, QStringList>> &rows);

} // namespace importcheck
