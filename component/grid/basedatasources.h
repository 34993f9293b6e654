#pragma once

#include "automation/recordset.h"
#include "automation/variant.h"
#include "contract/basedatasources.h"

#include <optional>

namespace R2OZAVurevuv {

class CSubmessage;

using projectserver::BaseDataSource;
using projectserver::baseDataSourceOf;

// The recordset of a kind of base data other than Submessage and ItemUnit from the lookups
// (Nothing when the lookup failed); Nothing for those two and for None.
automation::Variant lookupBaseData(CSubmessage &objSubmessage, BaseDataSource source);

// The recordset a lookup answered; raises 91 when it answered Nothing.
std::shared_ptr<automation::Recordset> baseDataRecordset(const automation::Variant &vData);

// The submessage type id of a row's FSearch when it is an integer (blanks around it allowed);
// nothing otherwise, so that no other text ever reaches a filter.
std::optional<qint32> submessageTypeOf(const automation::Variant &vSearch);

// The text with every apostrophe doubled, to stand inside a quoted filter value.
QString quotedFilterText(const QString &sText);

} // namespace R2OZAVurevuv
