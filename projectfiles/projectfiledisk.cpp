#include "projectfile.h"
#include "projectfileerror.h"

#include <QFile>
#include <QSaveFile>

namespace projectfiles {

ProjectFile loadProjectFile(const QString &path)
{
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
    QSaveFile output(path);
    if (!output.open(QIODevice::WriteOnly) || output.write(text) != text.size() || !output.commit())
        throw ProjectFileError(QStringLiteral("无法写入方案文件：%1"), {output.errorString()});
}

} // namespace projectfiles
