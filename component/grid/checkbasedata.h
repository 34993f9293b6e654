#pragma once

#include "importcheck/basedata.h"

#include <memory>

namespace R2OZAVurevuv {

class CSubmessage;

// The base data a check of the fields needs, read through the lookups: the codes of every kind
// the fields take (assistant data by category, 210 without "ZH"), and for a BOM (project type 1)
// the items. A kind whose lookup fails is left out, and the check says it went unchecked.
std::shared_ptr<importcheck::BaseData>
CheckBaseData(CSubmessage &objSubmessage, const QList<importcheck::CheckField> &fields, qint32 lProjectType);

} // namespace R2OZAVurevuv
