#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Automatic matching of template columns to the rows of a field map, without the grid.
namespace importcheck {

// What the matching knows of one mapping row.
struct MatchCandidate
{
    QString caption; // the field's caption, without the parent/child prefix the grid shows
    QString key;     // the field's key ("FNumber")
    // Whether the row may take a column: its cell is empty and open for editing. A row that is
    // not open keeps its own column, and that column is used.
    bool open = false;
    QString mapped; // the column the row already has; "" for none
};

// The name compared in the looser pass: NFKC (full-width forms become half-width), case
// folded, without blanks and punctuation. An empty or all-punctuation name gives "", which
// never matches.
QString looseColumnName(const QString &name);

// For each candidate, in order, the column it is given; "" for a row that gets none (not open,
// or no column matches). A column is given at most once, and never one a row already has. A
// first pass over all rows takes the columns whose name equals the caption or the key exactly;
// a second pass the remaining ones whose loose name equals the caption's or the key's. Within a
// pass, an earlier row comes first. Only names of `columns` are given; empty names are ignored.
QStringList matchColumns(const QList<MatchCandidate> &rows, const QStringList &columns);

} // namespace importcheck
