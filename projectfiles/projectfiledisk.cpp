#include "projectfile.h"
#include "projectfileerror.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace projectfiles {

ProjectFile loadProjectFile(const QString &path)
{
    // Opening a FIFO waits for a writer and a device may never end: only a regular file is read,
    // told before it is opened.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        throw ProjectFileError(QStringLiteral("%1不是普通文件，无法读取方案文件！"), {path});
    QFile input(path);
    if (!input.open(QIODevice::ReadOnly))
        throw ProjectFileError(QStringLiteral("无法读取方案文件：%1"), {input.errorString()});
    // One byte past the limit is enough to tell that the file is too large.
    const QByteArray text = input.read(limits::FileSize + 1);
    if (input.error() != QFileDevice::NoError)
        throw ProjectFileError(QStringLiteral("无法读取方案文件：%1"), {input.errorString()});
    return readProjectFile(text);
}

void saveProjectFile(const QString &path, const QByteArray &text)
{
    // A FIFO, a device or a folder in the file's place is neither written into nor replaced.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        throw ProjectFileError(QStringLiteral("%1不是普通文件，无法写入方案文件！"), {path});
    QSaveFile output(path);
    if (!output.open(QIODevice::WriteOnly) || output.write(text) != text.size() || !output.commit())
        throw ProjectFileError(QStringLiteral("无法写入方案文件：%1"), {output.errorString()});
}

} // namespace projectfiles
