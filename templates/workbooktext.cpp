#include "workbooktext.h"

namespace templates {

namespace {

constexpr quint8 WideFlag = 0x01;

} // namespace

WorkbookText::WorkbookText(BiffVersion version, quint16 codePage) : m_version(version)
{
    if (version == BiffVersion::Biff5)
        m_codePage.emplace(codePage);
}

QString WorkbookText::decoded(ContinuedReader &reader, qint64 count)
{
    return m_codePage->decode(reader.bytes(count));
}

QString WorkbookText::sheetName(ContinuedReader &reader)
{
    const quint8 length = reader.u8();
    if (m_version == BiffVersion::Biff5)
        return decoded(reader, length);
    const bool wide = (reader.u8() & WideFlag) != 0;
    return reader.characters(length, wide, true);
}

QString WorkbookText::formatCode(ContinuedReader &reader)
{
    return m_version == BiffVersion::Biff5 ? decoded(reader, reader.u8()) : reader.unicodeString();
}

QString WorkbookText::cellText(ContinuedReader &reader)
{
    return m_version == BiffVersion::Biff5 ? decoded(reader, reader.u16()) : reader.unicodeString();
}

} // namespace templates
