#pragma once

#include "automation/dictionary.h"

namespace server {

// Field-map rows as stored: each row dictionary as the typed JSON text of the automation
// marshalling (jsonwire.h), so that every key, every text (a leading U+FEFF too) and every value
// kind comes back as it was saved. A row of plain values is written in JsonForm::FieldRow, one
// holding a Date or an object in the wire form, as they always were; either is read.

// Raises error 5 (source "JSON") when the row holds a value that cannot be stored, or nests
// objects deeper than the wire format's reader takes from a request (JsonReader::DepthLimit).
QString encodeFieldRow(const std::shared_ptr<automation::Dictionary> &row);
// A fresh dictionary; raises a storage error when the text is no stored row. previous, the row
// read just before, lets the equal keys and texts of a plain row share its strings.
std::shared_ptr<automation::Dictionary> decodeFieldRow(const QString &text,
                                                       const automation::Dictionary *previous = nullptr);

} // namespace server
