/*
 * Writes rejected rows to a workbook or CSV part file, with the reasons in one more column. The
 * constructor picks the format and writes the header, addRow appends rows, and finish closes the
 * writer before the part is renamed to the target. An empty writer pointer marks the object as
 * finished, and later calls then raise.
 */
#include "rejectedrowswriter.h"

#include "csvrowswriter.h"
#include "partfile.h"
#include "rejectedrowserror.h"
#include "templates/xlsxsheet.h"
#include "xlsxrowswriter.h"
#include "xlsxtexts.h"

#include <QFileInfo>

namespace importcheck {

using namespace rejectedrows;

class RejectedRowsWriter::Private
{
public:
    Private(const QString &path, qsizetype headerColumns) : part(path), columns(headerColumns) {}

    // Declared first, so that the file is closed before the part is removed.
    PartFile part;
    std::unique_ptr<SheetRowsWriter> rows;
    qsizetype columns;
};

namespace {

enum class Format
{
    Xlsx,
    Csv,
};

Format formatOf(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.compare(u"xlsx", Qt::CaseInsensitive) == 0)
        return Format::Xlsx;
    if (suffix.compare(u"csv", Qt::CaseInsensitive) == 0)
        return Format::Csv;
    raise(Problem::UnknownExtension);
}

// The reasons, ours rather than the user's, cut to what a cell holds rather than refused.
QString reasonsCell(const QString &reasons)
{
    if (reasons.size() <= maxCellText)
        return reasons;
    // Of 32,767 characters allowed, 32,766 are kept and the ellipsis takes the last place. Should
    // the last one kept be the first half of a surrogate pair, it is dropped too.
    const qsizetype kept = reasons[maxCellText - 2].isHighSurrogate() ? maxCellText - 2 : maxCellText - 1;
    return reasons.left(kept) + u'…';
}

} // namespace

RejectedRowsWriter::RejectedRowsWriter(const QString &path, const QString &sheet, const QStringList &header,
                                       const QString &reasonsCaption)
{
    // Extension and width are tested before Private creates the part, so these refusals leave
    // nothing on disk.
    const Format format = formatOf(path);
    if (header.size() + 1 > templates::xlsx::maxSheetColumns)
        raise(Problem::TooManyColumns);
    d = std::make_unique<Private>(path, header.size());
    if (format == Format::Xlsx)
        d->rows = std::make_unique<XlsxRowsWriter>(d->part.path(), sheet);
    else
        d->rows = std::make_unique<CsvRowsWriter>(d->part.path());
    d->rows->writeRow(QStringList(header) << reasonsCell(reasonsCaption));
}

RejectedRowsWriter::~RejectedRowsWriter() = default;

void RejectedRowsWriter::addRow(const QStringList &cells, const QString &reasons)
{
    if (!d->rows)
        raise(Problem::CannotWrite);
    // Makes exactly d->columns cells, so that the reasons stay under their caption: with 5
    // columns, a row of 3 gains two empty cells and a row of 7 loses two.
    QStringList row = cells.mid(0, d->columns);
    row.resize(d->columns);
    row.append(reasonsCell(reasons));
    d->rows->writeRow(row);
}

void RejectedRowsWriter::finish()
{
    if (!d->rows)
        raise(Problem::CannotWrite);
    // Taken out first, so that the writer counts as finished even when close() or commit() raises;
    // the part is then removed along with d.
    const std::unique_ptr<SheetRowsWriter> rows = std::move(d->rows);
    rows->close();
    d->part.commit();
}

} // namespace importcheck
