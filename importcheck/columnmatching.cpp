/*
 * Hands out sheet columns to the open rows of a field map by comparing names. matchColumns() runs
 * one loop twice, first with an exact and then with a loose comparison, and both runs share the
 * lists of given and used columns.
 */
#include "columnmatching.h"

#include <QSet>

namespace importcheck {

QString looseColumnName(const QString &name)
{
    // Normalised before the filter, so full-width punctuation is dropped as well. "F-Number (1)"
    // becomes "fnumber1".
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
    // Collected before the first pass, so an early row cannot take a column that a later row
    // already holds.
    for (const MatchCandidate &row : rows) {
        if (!row.mapped.isEmpty())
            used.insert(row.mapped);
    }
    // Each name is normalised once: a wide sheet meets a long field map.
    QStringList looseColumns;
    looseColumns.reserve(columns.size());
    for (const QString &column : columns)
        looseColumns.append(looseColumnName(column));
    QList<std::pair<QString, QString>> looseRows;
    looseRows.reserve(rows.size());
    for (const MatchCandidate &row : rows)
        looseRows.append({looseColumnName(row.caption), looseColumnName(row.key)});

    const auto pass = [&](auto matches) {
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (!rows.at(i).open || !given.at(i).isEmpty())
                continue;
            // The first free match in sheet order wins, and a column name that occurs twice is
            // given only once.
            for (qsizetype c = 0; c < columns.size(); ++c) {
                const QString &column = columns.at(c);
                if (column.isEmpty() || used.contains(column) || !matches(i, c))
                    continue;
                given[i] = column;
                used.insert(column);
                break;
            }
        }
    };
    // Runs over all rows before the loose pass, so a loose match cannot take a column another open
    // row names exactly.
    pass([&](qsizetype i, qsizetype c) {
        return columns.at(c) == rows.at(i).caption || columns.at(c) == rows.at(i).key;
    });
    pass([&](qsizetype i, qsizetype c) {
        const QString &loose = looseColumns.at(c);
        // Without the check for empty, a column "---" would match a row whose caption is blank.
        return !loose.isEmpty() && (loose == looseRows.at(i).first || loose == looseRows.at(i).second);
    });
    return given;
}

} // namespace importcheck
