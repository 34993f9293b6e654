#pragma once

#include "projectfile.h"

namespace projectfiles {

struct MatchedRows
{
    // The catalogue's rows, in its order, with the mapping values of the file's rows.
    FieldRows rows;
    // The FKeys of the file's rows no catalogue row took, in the file's order.
    QStringList unknownKeys;
};

// The keys whose values the target's catalogue gives (the ones the server writes); a file row
// gives every other key.
bool isCatalogueKey(const QString &key);

// The row's FKey when it is a String, else empty.
QString keyOf(const automation::Dictionary &fieldRow);

// For each row of `from`, the index of the row of `to` with the same FKey (compared exactly), or
// -1 when there is none; rows sharing an FKey pair up in order.
QList<qsizetype> pairByKey(const FieldRows &from, const FieldRows &to);

// Gives each catalogue row the non-catalogue keys of the file row with the same FKey (compared
// exactly), values and kinds as they are; rows sharing an FKey pair up in order. The catalogue
// rows are changed in place and answered; catalogue rows without a file row stay as they are.
MatchedRows matchCatalogue(const FieldRows &catalogue, const FieldRows &fileRows);

} // namespace projectfiles
