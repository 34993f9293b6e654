/*
 * Copies the demo workbooks into a folder, leaving alone whatever is already there. A failed file
 * is noted and the loop goes on with the next, but a folder that cannot be created ends the run.
 */
#include "seed.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace server {

namespace {

// The demo workbooks are a few kilobytes; anything far larger is no demo workbook.
constexpr qint64 maxTemplateBytes = 4 * 1024 * 1024;

// Why source cannot be copied to target, or nothing when it was.
QString copyTemplate(const QString &source, const QString &target)
{
    const QFileInfo sourceInfo(source);
    // False for a folder as well as for a missing path.
    if (!sourceInfo.isFile())
        return QStringLiteral("the demo workbook %1 is missing").arg(source);
    if (sourceInfo.size() > maxTemplateBytes)
        return QStringLiteral("the demo workbook %1 is larger than %2 bytes")
            .arg(source)
            .arg(maxTemplateBytes);
    QFile file(source);
    // QFile::copy does not overwrite, so a file that appears at the target in the meantime is kept
    // and reported as a problem.
    if (!file.copy(target))
        return QStringLiteral("%1 cannot be copied to %2: %3").arg(source, target, file.errorString());
    // The copy takes over the source's permissions, so a read-only source would leave the owner a
    // workbook that cannot be saved.
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                      QFileDevice::ReadOther);
    return {};
}

} // namespace

DemoTemplateCopy provideDemoTemplates(const QString &sourceFolder, const QString &targetFolder)
{
    DemoTemplateCopy result;
    const QDir source(sourceFolder);
    const QDir target(targetFolder);
    for (const QString &name : demoWorkbookFiles()) {
        const QString targetPath = target.filePath(name);
        const QFileInfo existing(targetPath);
        // exists() follows links and is false for a dangling one, hence the second test.
        if (existing.exists() || existing.isSymLink())
            continue;
        // Reached only when a workbook is lacking, so a complete folder is not touched; mkpath
        // also succeeds when the folder exists.
        if (!QDir().mkpath(target.path())) {
            result.problems.append(QStringLiteral("the folder %1 cannot be created").arg(target.path()));
            return result;
        }
        const QString problem = copyTemplate(source.filePath(name), targetPath);
        if (problem.isEmpty())
            result.copied.append(targetPath);
        else
            result.problems.append(problem);
    }
    return result;
}

} // namespace server
