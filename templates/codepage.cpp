#include "codepage.h"

#include "templateerror.h"

namespace templates {

namespace {

constexpr quint16 Utf16 = 1200;
constexpr quint16 Utf16BigEndian = 1201;

// The name Qt knows a code page by. Most are "windows-" and the number (ICU takes that for the
// Windows, DOS and Mac code pages, "windows-936" being Microsoft's GBK, not GB2312); a few numbers
// Excel wrote have names of their own.
QByteArray converterName(quint16 codePage)
{
    switch (codePage) {
    case 367:
        return "US-ASCII";
    case 32768: // Apple Roman as Excel up to 5.0 numbered it
        return "macintosh";
    case 32769: // Windows Western as Excel up to 5.0 numbered it
        return "windows-1252";
    default:
        return "windows-" + QByteArray::number(codePage);
    }
}

QStringDecoder decoderFor(quint16 codePage)
{
    if (codePage == Utf16 || codePage == Utf16BigEndian)
        raise(Problem::UnknownCodePage);
    QStringDecoder decoder(converterName(codePage).constData(), QStringDecoder::Flag::Stateless);
    if (!decoder.isValid())
        raise(Problem::UnknownCodePage);
    return decoder;
}

} // namespace

CodePageDecoder::CodePageDecoder(quint16 codePage) : m_decoder(decoderFor(codePage)) {}

QString CodePageDecoder::decode(QByteArrayView bytes)
{
    return m_decoder.decode(bytes);
}

} // namespace templates
