// Templates as the window opens them: the file's sheet list, then the first row of each sheet
// and the rows a preview shows; then every row through readRows, whose first rows must be the
// preview's, and which must read the same with its shared strings kept in memory or in a file.
// The input is written to a file, since the reader reads files; its content, not its name, tells
// .xls, .xlsx and .csv apart.
#include "automation/automationerror.h"
#include "fuzzinput.h"
#include "templates/rowstream.h"
#include "templates/templatereader.h"

#include <QFile>
#include <QTemporaryDir>

#include <optional>
#include <variant>

namespace {

using Rows = QList<QStringList>;
// The rows a read gave, or the description of the error it raised.
using Outcome = std::variant<Rows, QString>;

template <typename Read> Outcome outcomeOf(Read read)
{
    try {
        return read();
    } catch (const automation::AutomationError &error) {
        return error.description();
    }
}

QString textOf(const Outcome &outcome)
{
    if (const QString *error = std::get_if<QString>(&outcome))
        return QStringLiteral("error ") + *error;
    QStringList rows;
    for (const QStringList &row : std::get<Rows>(outcome))
        rows.append(u'[' + row.join(u'|') + u']');
    return rows.join(u' ');
}

constexpr int previewRows = 5;
// Rows read past the preview, so that an input declaring a huge sheet stays quick.
constexpr int mostStreamedRows = 2000;

// The rows 1 to previewRows through readRows, laid out as dataRows lays them out, as far as the
// read came before an error, if it raised one.
struct StreamedPreview
{
    Rows rows;
    std::optional<QString> error;
};

StreamedPreview streamedPreview(const QString &path, const QString &sheet)
{
    StreamedPreview streamed;
    try {
        templates::readRows(path, sheet, 1,
                            [&](const templates::TemplateRow &row, const templates::ReadProgress &) {
                                if (row.index > previewRows)
                                    return false;
                                streamed.rows.resize(row.index - 1);
                                streamed.rows.append(row.cells);
                                return true;
                            });
    } catch (const automation::AutomationError &error) {
        streamed.error = error.description();
    }
    return streamed;
}

// Up to mostStreamedRows rows from the header on, each with its index first; checks the progress.
Rows streamedRows(const QString &path, const QString &sheet, const templates::RowReadLimits &limits)
{
    Rows rows;
    templates::ReadProgress last;
    templates::readRows(
        path, sheet, 0,
        [&](const templates::TemplateRow &row, const templates::ReadProgress &progress) {
            if (progress.done < last.done || progress.done > progress.total || progress.total < last.total)
                fuzzing::fail("the progress went back or past its total", sheet);
            if (!rows.isEmpty() && row.index <= rows.last().first().toInt())
                fuzzing::fail("a row came out of order", sheet);
            last = progress;
            rows.append(QStringList{QString::number(row.index)} + row.cells);
            return rows.size() < mostStreamedRows;
        },
        limits);
    return rows;
}

void compareStreamed(const QString &path, const QString &sheet)
{
    const Outcome preview = outcomeOf([&] { return templates::dataRows(path, sheet, previewRows); });
    const StreamedPreview streamed = streamedPreview(path, sheet);
    // readRows reads at least as far as the preview, and further when the sheet goes on: where
    // the preview fails, it fails alike; where it fails and the preview does not, it has handed on
    // the preview's first rows before.
    const Rows *previewRows = std::get_if<Rows>(&preview);
    const bool agrees =
        !previewRows ? streamed.error == std::get<QString>(preview)
        : streamed.error
            ? streamed.rows == previewRows->first(std::min(streamed.rows.size(), previewRows->size()))
            : streamed.rows == *previewRows;
    if (!agrees)
        fuzzing::fail("readRows gives other first rows than dataRows",
                      sheet + QStringLiteral(": ") + textOf(streamed.rows) + QStringLiteral(" and ") +
                          streamed.error.value_or(QString()) + QStringLiteral(" instead of ") +
                          textOf(preview));
    const Outcome inMemory = outcomeOf([&] { return streamedRows(path, sheet, {}); });
    const Outcome spilled = outcomeOf([&] { return streamedRows(path, sheet, {.sharedStringMemory = 0}); });
    if (inMemory != spilled)
        fuzzing::fail("shared strings kept in a file read otherwise than in memory",
                      sheet + QStringLiteral(": ") + textOf(spilled) + QStringLiteral(" instead of ") +
                          textOf(inMemory));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const QTemporaryDir folder;
    static const QString path = folder.filePath(QStringLiteral("template.xls"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
        fuzzing::fail("the template file cannot be written", path);
    file.close();
    QStringList sheets;
    try {
        sheets = templates::sheetNames(path);
    } catch (const automation::AutomationError &) {
        return 0;
    }
    for (const QString &sheet : sheets) {
        try {
            (void)templates::headerNames(path, sheet);
            (void)templates::dataRows(path, sheet, previewRows);
        } catch (const automation::AutomationError &) {
        }
        compareStreamed(path, sheet);
    }
    return 0;
}
