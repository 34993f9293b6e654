#include "templatereader.h"

#include "compoundfile.h"
#include "templateerror.h"
#include "xlsreader.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace templates {

namespace {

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
    const QByteArray start = file.read(sizeof CompoundFile::signature - 1);
    if (start == QByteArrayView(CompoundFile::signature, sizeof CompoundFile::signature - 1))
        return read(file);
    raise(Problem::NotExcelWorkbook);
}

} // namespace

QStringList sheetNames(const QString &path)
{
    return readTemplate(path, [](QFile &file) { return xls::sheetNames(file); });
}

QStringList headerNames(const QString &path, const QString &sheet)
{
    return readTemplate(path, [&](QFile &file) { return xls::headerNames(file, sheet); });
}

QList<QStringList> dataRows(const QString &path, const QString &sheet, int maxRows)
{
    const int rows = std::clamp(maxRows, 0, maxPreviewRows);
    return readTemplate(path, [&](QFile &file) { return xls::dataRows(file, sheet, rows); });
}

} // namespace templates
