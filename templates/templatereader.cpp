#include "templatereader.h"

#include "compoundfile.h"
#include "csvtemplate.h"
#include "templateerror.h"
#include "xlsreader.h"
#include "xlsxreader.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace templates {

namespace {

// The readers of one format.
struct Format
{
    QStringList (*sheetNames)(QFile &file);
    QStringList (*headerNames)(QFile &file, const QString &sheet);
    QList<QStringList> (*dataRows)(QFile &file, const QString &sheet, int maxRows);
};

constexpr Format xlsFormat{xls::sheetNames, xls::headerNames, xls::dataRows};
constexpr Format xlsxFormat{xlsx::sheetNames, xlsx::headerNames, xlsx::dataRows};
constexpr Format csvFormat{csv::sheetNames, csv::headerNames, csv::dataRows};

// The format of a file by its first bytes: an OLE compound file is an Excel 97-2003 workbook, a
// zip archive an Excel workbook, anything else text.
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
    return readTemplate(path, [&](const Format &format, QFile &file) { return format.headerNames(file, sheet); });
}

QList<QStringList> dataRows(const QString &path, const QString &sheet, int maxRows)
{
    const int rows = std::clamp(maxRows, 0, maxPreviewRows);
    return readTemplate(path, [&](const Format &format, QFile &file) { return format.dataRows(file, sheet, rows); });
}

} // namespace templates
