/*
 * Builds the list of sheets with the archive entry of each, and finds the styles and shared-string
 * parts. The workbook part names a sheet's part only by a relationship id, so those ids are kept
 * in a list parallel to the sheets, then looked up in a hash of the relationships. An archive
 * without a relationships part still gives the sheet names, with their parts left empty.
 */
#include "xlsxworkbook.h"

#include "templateerror.h"
#include "xmlpart.h"

#include <QDir>
#include <QHash>

namespace templates::xlsx {

namespace {

constexpr auto relationshipsPart = "xl/_rels/workbook.xml.rels";

struct Relationship
{
    QString type;
    QString part;
};

// A relationship's target as an archive entry: relative to the workbook's folder, or from the
// archive's root when it begins with a slash.
QString partOf(QStringView target)
{
    // "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml", and "/xl/styles.xml" becomes
    // "xl/styles.xml". Cleaning the path resolves "..", which an entry name would not match.
    const QString path =
        target.startsWith(u'/') ? target.sliced(1).toString() : QStringLiteral("xl/") + target.toString();
    return QDir::cleanPath(path);
}

bool isTrue(QStringView value)
{
    return value == u"1" || value == u"true";
}

// The relationships by id; the type is the last segment of its URI ("worksheet", "styles").
QHash<QString, Relationship> readRelationships(const ZipArchive &archive)
{
    QHash<QString, Relationship> relationships;
    if (!archive.contains(QString::fromLatin1(relationshipsPart)))
        return relationships;
    XmlPart xml(archive, QString::fromLatin1(relationshipsPart), maxSmallPartSize);
    while (xml.next()) {
        // An external target lies outside the archive, so there is no entry to read for it.
        if (!xml.isStart() || !xml.isNamed(u"Relationship") || xml.attribute(u"TargetMode") == u"External")
            continue;
        const QStringView type = xml.attribute(u"Type");
        // Without a slash in the type, lastIndexOf() gives -1 and the slice starts at 0, which
        // keeps the whole type.
        relationships.insert(
            xml.attribute(u"Id").toString(),
            {type.sliced(type.lastIndexOf(u'/') + 1).toString(), partOf(xml.attribute(u"Target"))});
    }
    return relationships;
}

} // namespace

Workbook readWorkbook(const ZipArchive &archive)
{
    Workbook workbook;
    QList<QString> sheetRelationships;
    {
        XmlPart xml(archive, QString::fromLatin1(workbookPart), maxSmallPartSize);
        if (!xml.next() || !xml.isNamed(u"workbook"))
            raise(Problem::Damaged);
        while (xml.next()) {
            if (!xml.isStart())
                continue;
            if (xml.isNamed(u"workbookPr")) {
                // Depth 3 is a sheet inside the sheets element of the workbook element.
                workbook.from1904 = isTrue(xml.attribute(u"date1904"));
            } else if (xml.isNamed(u"sheet") && xml.depth() == 3) {
                if (workbook.sheets.size() == maxSheets)
                    raise(Problem::TooManySheets);
                workbook.sheets.append({xml.attribute(u"name").toString(), {}, true});
                // Appended together with the sheet, so that both lists keep the same index. The
                // attribute is written with a namespace prefix, which attribute() ignores.
                sheetRelationships.append(xml.attribute(u"id").toString());
            }
        }
    }
    const QHash<QString, Relationship> relationships = readRelationships(archive);
    for (qsizetype i = 0; i < workbook.sheets.size(); ++i) {
        const auto found = relationships.constFind(sheetRelationships.at(i));
        if (found == relationships.cend())
            continue;
        workbook.sheets[i].part = found->part;
        workbook.sheets[i].worksheet = found->type == u"worksheet";
    }
    for (const Relationship &relationship : relationships) {
        if (relationship.type == u"styles")
            workbook.stylesPart = relationship.part;
        else if (relationship.type == u"sharedStrings")
            workbook.sharedStringsPart = relationship.part;
    }
    return workbook;
}

} // namespace templates::xlsx
