/*
 * Writes the rejected rows into an .xlsx workbook, row by row. The constructor opens the workbook
 * and its single sheet, each writeRow call fills the row at m_row and moves on, and close() puts
 * the file together. Each of these calls into libxlsxwriter runs under a CLocaleScope, and a cell
 * write or close that fails becomes Problem::CannotWrite through check().
 */
#include "xlsxrowswriter.h"

#include "numbercell.h"
#include "rejectedrowserror.h"
#include "xlsxtexts.h"

#include <QDir>
#include <QFile>

#include <locale.h>
#include <xlsxwriter.h>

namespace importcheck::rejectedrows {

namespace {

// libxlsxwriter writes numbers with snprintf, which follows the C library's locale (a German one
// would write "1,5"): while it runs, this thread is in the C locale, the process left as it is.
class CLocaleScope
{
public:
    CLocaleScope() : m_previous(uselocale(cLocale())) {}
    ~CLocaleScope() { uselocale(m_previous); }
    CLocaleScope(const CLocaleScope &) = delete;
    CLocaleScope &operator=(const CLocaleScope &) = delete;

private:
    static locale_t cLocale()
    {
        // Made once, on first use, and kept for the life of the process, since any thread may have
        // it in use.
        static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
        return locale;
    }

    locale_t m_previous;
};

void check(lxw_error error)
{
    if (error != LXW_NO_ERROR)
        raise(Problem::CannotWrite);
}

} // namespace

XlsxRowsWriter::XlsxRowsWriter(const QString &path, const QString &sheet)
    : m_tempPath(QFile::encodeName(QDir::tempPath()))
{
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    // The options only point at the path, so its bytes live in a member rather than in a
    // temporary.
    options.tmpdir = m_tempPath.data();
    const CLocaleScope locale;
    m_workbook = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    if (m_workbook)
        m_sheet = workbook_add_worksheet(m_workbook, xlsxSheetName(sheet).toUtf8().constData());
    if (!m_sheet)
        raise(Problem::CannotWrite);
}

XlsxRowsWriter::~XlsxRowsWriter()
{
    // Still set only when close() was not called; the workbook is then dropped without being put
    // together.
    if (m_workbook)
        lxw_workbook_free(m_workbook);
}

void XlsxRowsWriter::writeRow(const QStringList &cells)
{
    // m_row counts from 0, so a row equal to LXW_ROW_MAX is already one past the last.
    if (m_row >= LXW_ROW_MAX)
        raise(Problem::TooManyRows);
    const CLocaleScope locale;
    for (qsizetype column = 0; column < cells.size(); ++column) {
        const QString &cell = cells[column];
        // Skipping the cell still advances the column, so later cells keep their places.
        if (cell.isEmpty())
            continue;
        if (const std::optional<double> number = cellNumber(cell))
            check(worksheet_write_number(m_sheet, m_row, lxw_col_t(column), *number, nullptr));
        else
            check(worksheet_write_string(m_sheet, m_row, lxw_col_t(column), xlsxCellText(cell).constData(),
                                         nullptr));
    }
    ++m_row;
}

void XlsxRowsWriter::close()
{
    const CLocaleScope locale;
    // workbook_close frees the workbook whatever it answers.
    const lxw_error error = workbook_close(std::exchange(m_workbook, nullptr));
    check(error);
}

} // namespace importcheck::rejectedrows
