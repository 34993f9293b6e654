#include "xlsxsheet.h"

#include "rowtexts.h"
#include "templateerror.h"
#include "xlsxescapes.h"
#include "xlsxworkbook.h"
#include "xmlpart.h"

#include <algorithm>

namespace templates::xlsx {

namespace {

// The 0-based column of a cell reference such as "AB12"; -1 when it has no column letters.
int referenceColumn(QStringView reference)
{
    int column = 0;
    qsizetype letters = 0;
    for (; letters < reference.size(); ++letters) {
        char16_t c = reference[letters].unicode();
        if (c >= u'a' && c <= u'z')
            c -= u'a' - u'A';
        if (c < u'A' || c > u'Z')
            break;
        column = column * 26 + (c - u'A' + 1);
        if (column > maxSheetColumns)
            raise(Problem::RowTooLarge);
    }
    return letters == 0 ? -1 : column - 1;
}

SheetCell::Kind kindOf(QStringView type)
{
    if (type.isEmpty())
        return SheetCell::Kind::Number;
    // Nearly every cell's type is one letter, which decides it.
    if (type.size() == 1) {
        switch (type.front().unicode()) {
        case u'n':
            return SheetCell::Kind::Number;
        case u's':
            return SheetCell::Kind::SharedText;
        case u'b':
            return SheetCell::Kind::Boolean;
        case u'd':
            return SheetCell::Kind::Date;
        case u'e':
            return SheetCell::Kind::Text;
        default:
            raise(Problem::Damaged);
        }
    }
    if (type == u"str" || type == u"inlineStr")
        return SheetCell::Kind::Text;
    raise(Problem::Damaged);
}

// A cell's style index: as QStringView::toUInt reads it (0 for what is no number), digits alone
// read at once.
quint32 styleIndex(QStringView style)
{
    constexpr qsizetype mostPlainDigits = 9;
    if (style.size() > mostPlainDigits)
        return style.toUInt();
    quint32 index = 0;
    for (const QChar c : style) {
        if (c < u'0' || c > u'9')
            return style.toUInt();
        index = index * 10 + (c.unicode() - u'0');
    }
    return index;
}

// Puts the cell at its column, replacing one already there: cells come in column order, so
// nearly always at the end.
void place(SheetRow &cells, int column, SheetCell cell)
{
    if (cells.empty() || cells.back().first < column) {
        cells.emplace_back(column, std::move(cell));
        return;
    }
    const auto at = std::lower_bound(cells.begin(), cells.end(), column,
                                     [](const auto &placed, int wanted) { return placed.first < wanted; });
    if (at->first == column)
        at->second = std::move(cell);
    else
        cells.emplace(at, column, std::move(cell));
}

class SheetRowsReader
{
public:
    SheetRowsReader(const ZipArchive &archive, const QString &part, int firstRow, int lastRow, bool plain)
        : m_xml(archive, part, readsWholeSheet(firstRow, lastRow) ? maxWholeSheetPartRead : maxSheetPartRead,
                plain,
                readsWholeSheet(firstRow, lastRow) ? XmlPart::Unpacking::Ahead : XmlPart::Unpacking::AsRead),
          m_firstRow(firstRow), m_lastRow(lastRow)
    {}

    bool read(const SheetRowVisitor &visit)
    {
        bool found = false;
        while (!found && m_xml.next())
            found = m_xml.isStart() && m_xml.isNamed(u"sheetData");
        if (!found)
            return true;
        int previous = -1;
        while (m_xml.next() && m_xml.isStart()) {
            if (!m_xml.isNamed(u"row")) {
                m_xml.skipElement();
                continue;
            }
            const int row = rowIndex(previous);
            previous = row;
            if (row > m_lastRow)
                break;
            if (row < m_firstRow) {
                m_xml.skipElement();
                continue;
            }
            m_cells.clear();
            readRow(m_cells);
            if (!m_cells.empty() && !visit(row, m_cells, m_xml.unpacked()))
                return false;
        }
        return true;
    }

private:
    int rowIndex(int previous)
    {
        const QStringView number = m_xml.attribute(u"r");
        if (number.isEmpty())
            return previous + 1;
        bool valid = false;
        const int row = number.toInt(&valid) - 1;
        if (!valid || row <= previous || row >= maxSheetRows)
            raise(Problem::Damaged);
        return row;
    }

    void readRow(SheetRow &cells)
    {
        // Rows of a sheet mostly have as many cells as the one before.
        cells.reserve(m_lastRowCells);
        int column = -1;
        int count = 0;
        qsizetype textLength = 0;
        while (m_xml.next() && m_xml.isStart()) {
            if (!m_xml.isNamed(u"c")) {
                m_xml.skipElement();
                continue;
            }
            if (++count > maxSheetColumns)
                raise(Problem::RowTooLarge);
            const int referenced = referenceColumn(m_xml.attribute(u"r"));
            column = referenced >= 0 ? referenced : column + 1;
            if (column >= maxSheetColumns)
                raise(Problem::RowTooLarge);
            SheetCell cell;
            const QStringView type = m_xml.attribute(u"t");
            cell.kind = kindOf(type);
            const bool error = type.size() == 1 && type.front() == u'e';
            if (const QStringView style = m_xml.attribute(u"s"); !style.isEmpty())
                cell.style = styleIndex(style);
            readValue(cell);
            textLength += cell.value.size();
            if (textLength > maxRowTextLength)
                raise(Problem::RowTooLarge);
            if (!error && !cell.value.isEmpty())
                place(cells, column, std::move(cell));
        }
        m_lastRowCells = cells.size();
    }

    // The cell's value: its "v" element, or the "t" elements of an inline string ("is").
    void readValue(SheetCell &cell)
    {
        while (m_xml.next() && m_xml.isStart()) {
            if (m_xml.isNamed(u"v"))
                cell.value = cell.kind == SheetCell::Kind::Text ? unescapedText(m_xml.elementText())
                                                                : m_xml.elementText();
            else if (m_xml.isNamed(u"is"))
                cell.value = unescapedText(inlineText());
            else
                m_xml.skipElement();
        }
    }

    // The texts of an inline string's runs, phonetic guides left out.
    QString inlineText()
    {
        QString text;
        const int depth = m_xml.depth();
        while (m_xml.next()) {
            if (m_xml.isEnd() && m_xml.depth() == depth)
                return text;
            if (!m_xml.isStart())
                continue;
            if (m_xml.isNamed(u"rPh"))
                m_xml.skipElement();
            else if (m_xml.isNamed(u"t") && text.isEmpty())
                text = m_xml.elementText();
            else if (m_xml.isNamed(u"t"))
                appendBounded(text, m_xml.elementText());
        }
        raise(Problem::Damaged);
    }

    XmlPart m_xml;
    int m_firstRow;
    int m_lastRow;
    SheetRow m_cells;
    std::size_t m_lastRowCells = 0;
};

} // namespace

bool readSheetRows(const ZipArchive &archive, const QString &part, int firstRow, int lastRow,
                   const SheetRowVisitor &visit)
{
    // Sheets as spreadsheet programs write them are read by the plain reader; any other XML
    // is read again from its start with QXmlStreamReader, from the row after the last one
    // handed on.
    int nextRow = firstRow;
    const SheetRowVisitor handOn = [&](int row, SheetRow &cells, qint64 unpacked) {
        nextRow = row + 1;
        return visit(row, cells, unpacked);
    };
    return readPlainFirst(
        [&](bool plain) { return SheetRowsReader(archive, part, nextRow, lastRow, plain).read(handOn); });
}

} // namespace templates::xlsx
