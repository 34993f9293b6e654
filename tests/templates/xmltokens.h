#pragma once

#include <QByteArray>
#include <QStringList>

#include <optional>

namespace xmltokens {

// The elements, attributes and texts of `xml` as QXmlStreamReader with namespace processing
// reads them, one line each ("<name a=value", "text", ">name"); std::nullopt when it refuses the
// document.
std::optional<QStringList> streamTokens(const QByteArray &xml);

// The same lines from templates::PlainXmlReader fed `xml` in pieces of `pieceSize` bytes;
// std::nullopt where it leaves the document to QXmlStreamReader.
std::optional<QStringList> plainTokens(const QByteArray &xml, qsizetype pieceSize);

} // namespace xmltokens
