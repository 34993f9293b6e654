#include "xlsxsharedstrings.h"

#include "templateerror.h"
#include "xlsxescapes.h"
#include "xlsxworkbook.h"
#include "xmlpart.h"

namespace templates::xlsx {

QHash<quint32, QString> readSharedStrings(const ZipArchive &archive, const QString &part,
                                          const std::set<quint32> &wanted)
{
    QHash<quint32, QString> texts;
    if (wanted.empty())
        return texts;
    XmlPart xml(archive, part, maxSharedStringsRead);
    const quint32 last = *wanted.rbegin();
    quint32 index = 0;
    bool inItem = false;
    QString text;
    while (xml.next()) {
        const QStringView name = xml.name();
        if (name == u"si" && xml.depth() == 2) {
            if (xml.isStart()) {
                inItem = true;
                continue;
            }
            if (wanted.count(index))
                texts.insert(index, unescapedText(std::exchange(text, QString())));
            if (index == last)
                return texts;
            ++index;
            inItem = false;
        } else if (inItem && xml.isStart()) {
            if (name == u"rPh")
                xml.skipElement();
            else if (name == u"t" && wanted.count(index))
                appendBounded(text, xml.elementText());
            else if (name == u"t")
                xml.skipElement();
        }
    }
    raise(Problem::Damaged);
}

} // namespace templates::xlsx
