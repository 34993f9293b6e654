/*
 * Looks up shared strings by index and parses the part only as far as the highest index asked for.
 * A lookup first tries the table of texts already taken, then appends item after item until the
 * index is there. The parser stays open between calls, so a later lookup goes on where the last
 * one stopped.
 */
#include "xlsxsharedstrings.h"

#include "templateerror.h"
#include "xlsxescapes.h"
#include "xlsxworkbook.h"

namespace templates::xlsx {

SharedStrings::SharedStrings(const ZipArchive &archive, const QString &part, qint64 memoryBytes,
                             XmlPart::Unpacking unpacking)
    : m_archive(archive), m_part(part), m_unpacking(unpacking), m_table(memoryBytes)
{}

QString SharedStrings::text(quint32 index)
{
    if (index < quint64(m_table.size()))
        return m_table.text(index);
    if (!m_xml && (m_part.isEmpty() || !m_archive.contains(m_part)))
        raise(Problem::Damaged);
    while (quint64(m_table.size()) <= index) {
        try {
            if (!m_xml)
                m_xml.emplace(m_archive, m_part, maxSharedStringsRead, m_plain, m_unpacking);
            if (!readItem(true))
                raise(Problem::Damaged);
        } catch (const PlainXmlReader::OutsidePlainXml &) {
            // The part is more than plain XML: read again from its start with QXmlStreamReader,
            // past the items already taken.
            m_plain = false;
            m_xml.reset();
            m_xml.emplace(m_archive, m_part, maxSharedStringsRead, false, m_unpacking);
            // With 500 texts in the table, 500 items are passed over unkept, so the next one
            // appended gets index 500 again.
            for (qsizetype skipped = 0; skipped < m_table.size(); ++skipped) {
                if (!readItem(false))
                    raise(Problem::Damaged);
            }
        }
    }
    return m_table.text(index);
}

bool SharedStrings::readItem(bool keep)
{
    XmlPart &xml = *m_xml;
    bool inItem = false;
    QString text;
    while (xml.next()) {
        const QStringView name = xml.name();
        // An end element still reports the depth of its start, so this one test matches both ends
        // of an item.
        if (name == u"si" && xml.depth() == 2) {
            if (xml.isStart()) {
                inItem = true;
                continue;
            }
            // An item without any text is appended too, as an empty string; leaving it out would
            // shift the indexes after it.
            if (keep)
                m_table.append(unescapedText(text));
            return true;
        }
        if (!inItem || !xml.isStart())
            continue;
        if (name == u"rPh")
            xml.skipElement();
        else if (name == u"t" && keep)
            appendBounded(text, xml.elementText());
        else if (name == u"t")
            xml.skipElement();
    }
    return false;
}

} // namespace templates::xlsx
