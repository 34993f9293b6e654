#include "xlsxsharedstrings.h"

#include "templateerror.h"
#include "xlsxescapes.h"
#include "xlsxworkbook.h"
#include "xmlpart.h"

namespace templates::xlsx {

namespace {

QHash<quint32, QString> readWanted(const ZipArchive &archive, const QString &part, const std::set<quint32> &wanted,
                                   bool plain)
{
    QHash<quint32, QString> texts;
    XmlPart xml(archive, part, maxSharedStringsRead, plain);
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

} // namespace

QHash<quint32, QString> readSharedStrings(const ZipArchive &archive, const QString &part,
                                          const std::set<quint32> &wanted)
{
    if (wanted.empty())
        return {};
    return readPlainFirst([&](bool plain) { return readWanted(archive, part, wanted, plain); });
}

} // namespace templates::xlsx
