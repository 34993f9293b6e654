/*
 * Turns checked rows into display cells with a value, a mark and a tip. previewLines runs the
 * checker itself and does not ask it for whole-file findings, whereas previewCells shows whatever
 * faults its caller passes.
 */
#include "previewlines.h"

namespace importcheck {

QList<PreviewCell> previewCells(const CheckedRow &row, const QList<Fault> &faults,
                                const QStringList &descriptions)
{
    QList<PreviewCell> cells;
    cells.reserve(row.values.size());
    for (qsizetype f = 0; f < row.values.size(); ++f) {
        const FieldValue &value = row.values.at(f);
        PreviewCell cell;
        cell.text = value.text;
        // A negative column means the value came from the default. value() gives an empty string
        // past the list's end, so descriptions may be shorter than the fields.
        if (value.column < 0 && !descriptions.value(f).isEmpty())
            cell.text += QStringLiteral(" (") + descriptions.at(f) + u')';
        QStringList tips;
        for (const Fault &fault : faults) {
            // Faults that concern no field carry -1 and so match no cell.
            if (fault.field != f)
                continue;
            tips.append(fault.text);
            // A fault overrides a warning whichever comes first; a warning only fills an unmarked
            // cell.
            if (!isWarning(fault.cause))
                cell.mark = PreviewCell::Mark::Fault;
            else if (cell.mark == PreviewCell::Mark::None)
                cell.mark = PreviewCell::Mark::Warning;
        }
        cell.tip = tips.join(u'\n');
        cells.append(cell);
    }
    return cells;
}

QList<PreviewLine> previewLines(const CheckSetup &setup, const QStringList &descriptions,
                                const QStringList &header, const QList<std::pair<int, QStringList>> &rows)
{
    RowChecker checker(setup, header);
    QList<PreviewLine> lines;
    lines.reserve(rows.size());
    for (const auto &[index, cells] : rows) {
        const CheckedRow checked = checker.check(index, cells);
        lines.append({checked.row, previewCells(checked, checked.faults, descriptions)});
    }
    return lines;
}

} // namespace importcheck
