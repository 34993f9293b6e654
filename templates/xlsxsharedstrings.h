#pragma once

#include "sharedstringtable.h"
#include "xmlpart.h"
#include "ziparchive.h"

#include <QString>

#include <optional>

namespace templates::xlsx {

// The shared-string part of a workbook, read as far as the strings looked up so far: a header
// or a preview reads the few texts at its start, a whole-sheet read takes them all into a
// SharedStringTable as its rows reach them. Phonetic guides are left out.
class SharedStrings
{
public:
    // `part` is empty when the workbook has no shared strings. Keeps about `memoryBytes` of
    // texts in memory, the rest in a temporary file; unpacks the part as `unpacking` says.
    SharedStrings(const ZipArchive &archive, const QString &part, qint64 memoryBytes,
                  XmlPart::Unpacking unpacking);

    // The text at that index. Raises Problem::Damaged when the workbook has no shared-string
    // part or the part ends before that index, and the errors of the part's reader.
    QString text(quint32 index);

private:
    // Reads the next item; false at the end of the table. Keeps its text only when `keep`.
    bool readItem(bool keep);

    const ZipArchive &m_archive;
    QString m_part;
    std::optional<XmlPart> m_xml;
    XmlPart::Unpacking m_unpacking;
    bool m_plain = true;
    SharedStringTable m_table;
};

} // namespace templates::xlsx
