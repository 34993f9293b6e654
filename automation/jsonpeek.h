#pragma once

#include "jsonreader.h"

#include <QString>

#include <optional>

namespace automation {

// The text of the first member called `name` of the object that a JSON text is, found without
// indexing the text: the members before it are stepped over (strings and brackets matched,
// nothing else checked or kept), so that the cost grows with the bytes before the member only
// and no memory is taken. Nothing when the text is no object, has no such member, when the
// member is no string, or when the text is malformed or nests deeper than depthLimit before it.
// `name` is ASCII. The name and the text are decoded as JsonNode::text decodes them. A
// JsonReader takes the last of a name given twice: a caller that must agree with one refuses a
// text naming it twice.
std::optional<QString> firstMemberText(QByteArrayView text, QLatin1StringView name,
                                       int depthLimit = JsonReader::DepthLimit);

} // namespace automation
