#pragma once

#include <QString>

#include <optional>

// The rules a quantity of the field map meets: which data types hold numbers, how a number is
// read, and the ranges of the four quantity fields. Used by the field-map check before a save
// and by the import preview.
namespace R2OZAVurevuv {

// Whether a field of this data type (FValueType, any case) holds a number: INT, SMALLINT, BIT
// and DECIMAL(...).
bool isNumericValueType(const QString &sValueType);

// The text as a number: a dot decimal whatever the locale, blanks around it allowed; nothing for
// a text that is no finite number.
std::optional<double> quantityOf(const QString &sText);

// Whether the field key is one of the four quantity fields with a range: FAuxQty, FChildAuxQty,
// FYield, FScrap (exact comparison).
bool isQuantityField(const QString &sKey);

// The source text of the message a quantity field's value breaks, with %1 for the row and %2 for
// the caption; nothing when the value is in range or the key has no range.
std::optional<QString> rangeMessage(const QString &sKey, double value);

} // namespace R2OZAVurevuv
