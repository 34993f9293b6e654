#include "xlsxreader.h"

#include "celltext.h"
#include "rowstream.h"
#include "rowtexts.h"
#include "templateerror.h"
#include "xlsxsharedstrings.h"
#include "xlsxsheet.h"
#include "xlsxstyles.h"
#include "xlsxworkbook.h"

#include <QDateTime>

#include <algorithm>
#include <charconv>
#include <optional>

namespace templates::xlsx {

namespace {

Workbook openWorkbook(const ZipArchive &archive)
{
    if (!archive.contains(QString::fromLatin1(workbookPart)))
        raise(Problem::NotTemplate);
    return readWorkbook(archive);
}

// A date or time the cell holds as ISO 8601 text, shown as the .xls reader shows dates and times.
QString isoDateText(const QString &value)
{
    if (value.contains(u'T')) {
        const QDateTime moment = QDateTime::fromString(value, Qt::ISODateWithMs);
        return moment.isValid() ? moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : value;
    }
    if (value.contains(u':')) {
        const QTime time = QTime::fromString(value, Qt::ISODateWithMs);
        return time.isValid() ? time.toString(QStringLiteral("HH:mm:ss")) : value;
    }
    const QDate date = QDate::fromString(value, Qt::ISODate);
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : value;
}

// A number as XML writes it ("12", "-1.5E-3"); std::nullopt for anything else. Faster than
// QString::toDouble by an order of magnitude, which a preview of many numbers notices.
std::optional<double> xmlNumber(QStringView text)
{
    constexpr qsizetype longestNumber = 64;
    text = text.trimmed();
    if (text.startsWith(u'+'))
        text = text.sliced(1);
    if (text.isEmpty() || text.size() > longestNumber)
        return std::nullopt;
    char digits[longestNumber];
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].unicode() > 0x7F)
            return std::nullopt;
        digits[i] = char(text[i].unicode());
    }
    double value = 0;
    const auto [end, error] = std::from_chars(digits, digits + text.size(), value);
    if (error != std::errc() || end != digits + text.size())
        return std::nullopt;
    return value;
}

class CellTexts
{
public:
    CellTexts(const ZipArchive &archive, const Workbook &workbook, qint64 sharedStringMemory,
              XmlPart::Unpacking unpacking)
        : m_archive(archive), m_workbook(workbook),
          m_shared(archive, workbook.sharedStringsPart, sharedStringMemory, unpacking)
    {}

    QString text(const SheetCell &cell)
    {
        switch (cell.kind) {
        case SheetCell::Kind::SharedText:
            return m_shared.text(sharedIndex(cell));
        case SheetCell::Kind::Text:
            return cell.value;
        case SheetCell::Kind::Boolean:
            return cell.value == u"1" || cell.value == u"true" ? QStringLiteral("TRUE")
                                                               : QStringLiteral("FALSE");
        case SheetCell::Kind::Date:
            return isoDateText(cell.value);
        case SheetCell::Kind::Number: {
            const std::optional<double> number = xmlNumber(cell.value);
            if (!number)
                raise(Problem::Damaged);
            // Style 0, the workbook's default, shows a number as it is: the styles part is read
            // only for a number that has another.
            const ValueKind kind = cell.style == 0 ? ValueKind::Number : styles().kind(cell.style);
            return valueText(*number, kind, m_workbook.from1904);
        }
        }
        return {};
    }

private:
    static quint32 sharedIndex(const SheetCell &cell)
    {
        bool valid = false;
        const quint32 index = cell.value.toUInt(&valid);
        if (!valid)
            raise(Problem::Damaged);
        return index;
    }

    // The styles part, read when the first styled number needs it.
    const CellStyles &styles()
    {
        if (!m_styles) {
            const QString &part = m_workbook.stylesPart;
            m_styles =
                !part.isEmpty() && m_archive.contains(part) ? CellStyles(m_archive, part) : CellStyles();
        }
        return *m_styles;
    }

    const ZipArchive &m_archive;
    const Workbook &m_workbook;
    SharedStrings m_shared;
    std::optional<CellStyles> m_styles;
};

} // namespace

QStringList sheetNames(QFile &file)
{
    const ZipArchive archive(file);
    QStringList names;
    for (const SheetEntry &sheet : openWorkbook(archive).sheets) {
        if (sheet.worksheet)
            names.append(sheet.name);
    }
    return names;
}

bool readRows(QFile &file, const QString &sheet, int firstRow, int lastRow, const RowVisitor &visit,
              const RowReadLimits &limits)
{
    const ZipArchive archive(file);
    const Workbook workbook = openWorkbook(archive);
    const auto found =
        std::find_if(workbook.sheets.begin(), workbook.sheets.end(),
                     [&](const SheetEntry &entry) { return entry.worksheet && entry.name == sheet; });
    if (found == workbook.sheets.end())
        raise(Problem::NoSuchSheet);
    if (found->part.isEmpty() || !archive.contains(found->part))
        raise(Problem::SheetPartMissing);
    if (lastRow < firstRow)
        return true;

    CellTexts texts(archive, workbook, limits.sharedStringMemory,
                    readsWholeSheet(firstRow, lastRow) ? XmlPart::Unpacking::Ahead
                                                       : XmlPart::Unpacking::AsRead);
    const qint64 partSize = archive.unpackedSize(found->part);
    RowBuilder builder;
    return readSheetRows(
        archive, found->part, firstRow, lastRow, [&](int row, SheetRow &cells, qint64 unpacked) {
            for (auto &[column, cell] : cells)
                builder.place(column, texts.text(cell));
            QStringList rowCells = builder.take();
            return rowCells.isEmpty() || visit({row, std::move(rowCells)}, {unpacked, partSize});
        });
}

} // namespace templates::xlsx
