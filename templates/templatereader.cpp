#include "templatereader.h"

#include "compoundfile.h"
#include "csvtemplate.h"
#include "rowtexts.h"
#include "templateerror.h"
#include "xlsreader.h"
#include "xlsxreader.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace templates {

namespace {

// The readers of one format: the sheet list, and the texts of a range of rows (0-based), one list
// per row, which may end early at the end of the sheet.
struct Format
{
    QStringList (*sheetNames)(QFile &file);
    QList<QStringList> (*rowTexts)(QFile &file, const QString &sheet, int firstRow, int lastRow);
};

constexpr Format xlsFormat{xls::sheetNames, xls::rowTexts};
constexpr Format xlsxFormat{xlsx::sheetNames, xlsx::rowTexts};
constexpr Format csvFormat{csv::sheetNames, csv::rowTexts};

// The format of a file by its first bytes: an OLE compound file is an Excel 97-2003 or 5.0/95
// workbook, a zip archive an Excel workbook, anything else text.
const Format &formatOf(QFile &file)
{
    const QByteArray start = file.read(sizeof CompoundFile::signature - 1);
    if (start == QByteArrayView(CompoundFile::signature, sizeof CompoundFile::signature - 1))
        return xlsFormat;
    if (start.startsWith("PK\x03\x04") || start.startsWith("PK\x05\x06"))
        return xlsxFormat;
    return csvFormat;
}

// Opens the template and hands it to the reader of its format, told by its first bytes rather
// than by its name; the file is closed again when the read ends, however it ends.
template <typename Read> auto readTemplate(const QString &path, Read read)
{
    const QFileInfo info(path);
    if (!info.exists())
        raise(Problem::FileMissing);
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        raise(Problem::CannotOpen);
    if (file.size() > maxTemplateFileSize)
        raise(Problem::FileTooLarge);
    return read(formatOf(file), file);
}

} // namespace

QStringList sheetNames(const QString &path)
{
    return readTemplate(path, [](const Format &format, QFile &file) { return format.sheetNames(file); });
}

QStringList headerNames(const QString &path, const QString &sheet)
{
    const QList<QStringList> rows = readTemplate(
        path, [&](const Format &format, QFile &file) { return format.rowTexts(file, sheet, 0, 0); });
    return rows.isEmpty() ? QStringList() : columnNames(rows.first());
}

QList<QStringList> dataRows(const QString &path, const QString &sheet, int maxRows)
{
    const int rows = std::clamp(maxRows, 0, maxPreviewRows);
    QList<QStringList> texts = readTemplate(
        path, [&](const Format &format, QFile &file) { return format.rowTexts(file, sheet, 1, rows); });
    dropTrailingEmptyRows(texts);
    return texts;
}

} // namespace templates
