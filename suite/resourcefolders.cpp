/*
 * Finds a resource folder by name, searching anew on each call, so a root set later takes effect
 * at once. The host's root is shared between threads under rootMutex.
 */
#include "resourcefolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>

namespace suite {

namespace {

QMutex rootMutex;
QString hostRoot;

} // namespace

void ResourceFolders::setRoot(const QString &path)
{
    QMutexLocker locker(&rootMutex);
    hostRoot = path;
}

QString ResourceFolders::root()
{
    {
        QMutexLocker locker(&rootMutex);
        if (!hostRoot.isEmpty())
            return hostRoot;
    }
    return qEnvironmentVariable(environmentVariable);
}

QString ResourceFolders::translations()
{
    return folder(QStringLiteral("translations"));
}

QString ResourceFolders::help()
{
    return folder(QStringLiteral("help"));
}

QString ResourceFolders::templates()
{
    return folder(QStringLiteral("templates"));
}

QString ResourceFolders::folder(const QString &name)
{
    const QString configured = root();
    // A configured root is used without looking on disk, so a wrong one is not made good by the
    // search below.
    if (!configured.isEmpty())
        return QDir(configured).filePath(name);
    const QDir applicationFolder(QCoreApplication::applicationDirPath());
    QDir candidate = applicationFolder;
    // From /build/bin the search for "help" tries /build/bin/help, /build/help and /help; cdUp()
    // then fails at the top and ends the loop.
    do {
        if (QFileInfo(candidate.filePath(name)).isDir())
            return candidate.filePath(name);
    } while (candidate.cdUp());
    const QString installed =
        QDir::cleanPath(applicationFolder.filePath(QStringLiteral(PDM_INSTALLED_RESOURCES "/") + name));
    if (QFileInfo(installed).isDir())
        return installed;
    // Reached when no such folder was found: callers get a path, not an empty string, but the
    // folder may not exist.
    return applicationFolder.filePath(name);
}

} // namespace suite
