/*
 * Turns sheet rows into preview cells in two passes: it first finds the header column for each
 * field's mapping, then builds a line per row with one cell per field. A field without a column
 * shows its default on every line. isFaulty marks a cell by its bare value, so a description added
 * for display does not affect the result.
 */
#include "grid/previewlines.h"

#include "contract/projectserver.h"
#include "grid/gridcells.h"
#include "grid/quantityrules.h"

namespace R2OZAVurevuv {

namespace {

bool isFaulty(const PreviewField &field, const QString &value)
{
    if (value.isEmpty())
        return hasFlag(field.flags, projectserver::row::Required);
    // Only numeric fields without a source table go on to the number check. There, "abc" is faulty
    // at once, while "12.5" still has to meet the range of its key.
    if (!field.sourceTable.isEmpty() || !isNumericValueType(field.valueType))
        return false;
    const std::optional<double> quantity = quantityOf(value);
    return !quantity || rangeMessage(field.key, *quantity).has_value();
}

} // namespace

QList<QList<PreviewCell>> previewLines(const QList<PreviewField> &fields, const QStringList &header,
                                       const QList<QStringList> &rows)
{
    QList<qsizetype> columns;
    columns.reserve(fields.size());
    for (const PreviewField &field : fields) {
        qsizetype found = -1;
        // The test for an empty mapping keeps an unmapped field from matching a blank header cell.
        // Of equal header names the first wins.
        for (qsizetype c = 0; c < header.size() && !field.mapping.isEmpty(); ++c) {
            if (header.at(c).trimmed() == field.mapping) {
                found = c;
                break;
            }
        }
        columns.append(found);
    }
    QList<QList<PreviewCell>> lines;
    lines.reserve(rows.size());
    for (const QStringList &row : rows) {
        QList<PreviewCell> line;
        line.reserve(fields.size());
        for (qsizetype f = 0; f < fields.size(); ++f) {
            const PreviewField &field = fields.at(f);
            if (columns.at(f) >= 0) {
                // value() gives "" for a row shorter than the header, so a missing cell is faulty
                // only in a required field.
                const QString value = row.value(columns.at(f));
                line.append({value, isFaulty(field, value)});
            } else if (field.description.isEmpty()) {
                line.append({field.defaultValue, isFaulty(field, field.defaultValue)});
            } else {
                line.append({field.defaultValue + QStringLiteral(" (") + field.description + u')',
                             isFaulty(field, field.defaultValue)});
            }
        }
        lines.append(line);
    }
    return lines;
}

} // namespace R2OZAVurevuv
