/*
 * Turns the styles part into a list of value kinds in one pass, so that looking up a cell's style
 * index later needs no XML.
 */
#include "xlsxstyles.h"

#include "templateerror.h"
#include "xlsxworkbook.h"
#include "xmlpart.h"

namespace templates::xlsx {

CellStyles::CellStyles(const ZipArchive &archive, const QString &part)
{
    XmlPart xml(archive, part, maxSmallPartSize);
    // The formats the workbook writes out; the others are built in. The formats come before the
    // cell formats in the part.
    QHash<quint32, ValueKind> formatKinds;
    bool inCellFormats = false;
    while (xml.next()) {
        const QStringView name = xml.name();
        // The format has xf elements outside cellXfs too, in cellStyleXfs; counting those would
        // shift the indexes that cells refer to.
        if (name == u"cellXfs") {
            inCellFormats = xml.isStart();
        } else if (xml.isStart() && name == u"numFmt") {
            formatKinds.insert(xml.attribute(u"numFmtId").toUInt(),
                               formatCodeKind(xml.attribute(u"formatCode")));
        } else if (xml.isStart() && name == u"xf" && inCellFormats) {
            if (qsizetype(m_kinds.size()) == maxCellFormats)
                raise(Problem::PartTooLarge);
            bool valid = false;
            const quint32 format = xml.attribute(u"numFmtId").toUInt(&valid);
            const auto custom = formatKinds.constFind(format);
            // A format the workbook writes out wins over a built-in one with the same id. Of the
            // remaining ids, one that is no number, or is above 65535 and would not fit quint16,
            // counts as a number format.
            m_kinds.push_back(custom != formatKinds.cend() ? *custom
                              : valid && format <= 0xFFFF  ? builtInFormatKind(quint16(format))
                                                           : ValueKind::Number);
        }
    }
}

ValueKind CellStyles::kind(quint32 style) const
{
    return style < m_kinds.size() ? m_kinds[style] : ValueKind::Number;
}

} // namespace templates::xlsx
