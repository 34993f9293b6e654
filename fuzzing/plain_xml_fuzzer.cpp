// The plain XML reader of sheet parts beside QXmlStreamReader: whatever document the plain reader
// reads must read the same with QXmlStreamReader. The first byte chooses the size of the pieces
// the reader is fed, so that tokens split at every place.
#include "fuzzinput.h"

#include "xmltokens.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const qsizetype pieceSize = 1 + data[0] % 16;
    const QByteArray xml = fuzzing::bytesOf(data + 1, size - 1);
    const std::optional<QStringList> plain = xmltokens::plainTokens(xml, pieceSize);
    if (!plain)
        return 0;
    const std::optional<QStringList> expected = xmltokens::streamTokens(xml);
    if (!expected)
        fuzzing::fail("the plain reader read a document QXmlStreamReader refuses", QString::fromUtf8(xml));
    if (*plain != *expected)
        fuzzing::fail("the plain reader read a document otherwise",
                      plain->join(u'\n') + QStringLiteral("\n---\n") + expected->join(u'\n'));
    return 0;
}
