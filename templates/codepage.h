#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

namespace templates {

// Decodes 8-bit texts written in a Windows code page, as an Excel 5.0/95 workbook's CODEPAGE
// record names it (936 GBK, 950 Big5, 932 Shift_JIS, 1252 Western, ...), through Qt's converters
// (ICU). Each text is decoded on its own: a byte sequence that is no character of the code page
// becomes U+FFFD, a double-byte character cut off at the text's end is left out.
class CodePageDecoder
{
public:
    // Raises Problem::UnknownCodePage for a code page Qt cannot decode, or one whose texts are not
    // 8-bit (UTF-16).
    explicit CodePageDecoder(quint16 codePage);

    QString decode(QByteArrayView bytes);

private:
    QStringDecoder m_decoder;
};

} // namespace templates
