#pragma once

#include "biffrecords.h"
#include "compoundfile.h"
#include "continuedreader.h"
#include "sharedstringtable.h"

#include <QString>

#include <optional>

namespace templates {

// The shared-string table of a workbook stream (its SST record and the CONTINUE records after
// it), read as far as the strings looked up so far into a SharedStringTable: a header or a
// preview reads the texts up to the last one it uses, a whole-sheet read all of them as its rows
// reach them.
class WorkbookSharedStrings
{
public:
    // `position` is where the SST record begins; std::nullopt for a workbook without one. Keeps
    // about `memoryBytes` of texts in memory, the rest in a temporary file.
    WorkbookSharedStrings(const CompoundStream &stream, std::optional<qint64> position, qint64 memoryBytes);
    WorkbookSharedStrings(const WorkbookSharedStrings &) = delete;
    WorkbookSharedStrings &operator=(const WorkbookSharedStrings &) = delete;

    // The text at that index. Raises Problem::Damaged when the workbook has no table or the
    // table ends before that index.
    QString text(quint32 index);

private:
    std::optional<qint64> m_position;
    BiffCursor m_cursor;
    std::optional<ContinuedReader> m_reader;
    qint64 m_skipAfterText = 0;
    SharedStringTable m_table;
};

} // namespace templates
