#pragma once

#include "rowstream.h"
#include "templateerror.h"
#include "templatereader.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace templates {

// The readers of one format: the sheet list, and the rows (0-based) of a sheet from a first to a
// last handed to a visitor.
struct TemplateFormat
{
    QStringList (*sheetNames)(QFile &file);
    bool (*readRows)(QFile &file, const QString &sheet, int firstRow, int lastRow, const RowVisitor &visit,
                     const RowReadLimits &limits);
};

// The format of a file by its first bytes: an OLE compound file is an Excel 97-2003 or 5.0/95
// workbook, a zip archive an Excel workbook, anything else text.
const TemplateFormat &formatOf(QFile &file);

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

} // namespace templates
