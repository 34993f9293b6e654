/*
 * Pairs open rows with column names in two passes, first by exact text and then by a looser form
 * of the names. A column is handed out at most once, because the set of used names starts with
 * those already mapped and grows with each match. The result has one entry per row, in row order,
 * empty where nothing fitted.
 */
#include "grid/columnmatching.h"

#include <QSet>

namespace R2OZAVurevuv {

QString looseColumnName(const QString &name)
{
    // Compatibility normalization turns full-width characters into plain ones before the filter
    // below, so "Part No.（A）" becomes "partnoa".
    const QString normalized = name.normalized(QString::NormalizationForm_KC).toCaseFolded();
    QString loose;
    loose.reserve(normalized.size());
    for (const QChar character : normalized) {
        if (!character.isSpace() && !character.isPunct())
            loose.append(character);
    }
    return loose;
}

QStringList matchColumns(const QList<MatchCandidate> &rows, const QStringList &columns)
{
    QStringList given(rows.size());
    QSet<QString> used;
    for (const MatchCandidate &row : rows) {
        if (!row.mapped.isEmpty())
            used.insert(row.mapped);
    }
    QStringList looseColumns;
    looseColumns.reserve(columns.size());
    for (const QString &column : columns)
        looseColumns.append(looseColumnName(column));

    const auto pass = [&](auto matches) {
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (!rows.at(i).open || !given.at(i).isEmpty())
                continue;
            for (qsizetype c = 0; c < columns.size(); ++c) {
                const QString &column = columns.at(c);
                if (column.isEmpty() || used.contains(column) || !matches(rows.at(i), c))
                    continue;
                given[i] = column;
                used.insert(column);
                break;
            }
        }
    };
    pass([&](const MatchCandidate &row, qsizetype c) {
        return columns.at(c) == row.caption || columns.at(c) == row.key;
    });
    // This pass starts after the exact one has seen all rows, so a later row's exact match beats
    // an earlier row's loose one. A column such as "--" is reduced to nothing and must not match a
    // blank caption.
    pass([&](const MatchCandidate &row, qsizetype c) {
        const QString &loose = looseColumns.at(c);
        return !loose.isEmpty() && (loose == looseColumnName(row.caption) || loose == looseColumnName(row.key));
    });
    return given;
}

} // namespace R2OZAVurevuv
