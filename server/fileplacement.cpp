/*
 * Replaces a target by writing a temporary file beside it and renaming that over it. The
 * constructor creates and closes the empty file, whose content is then written by name;
 * moveIntoPlace syncs it, renames it and syncs the folder. Unless the rename succeeds, the
 * destructor of m_file removes what was written.
 */
#include "fileplacement.h"

#include "sqlstatement.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace server {

namespace {

// Writes the file's or folder's data through to the disk.
void syncToDisk(const QString &path)
{
    const int file = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    const bool synced = file >= 0 && ::fsync(file) == 0;
    // Kept before close(), which may set errno itself.
    const int failure = errno;
    if (file >= 0)
        ::close(file);
    if (!synced)
        raiseStorageError(QStringLiteral("\"%1\" cannot be written to the disk: %2")
                              .arg(path, QString::fromLocal8Bit(std::strerror(failure))));
}

} // namespace

PartialFile::PartialFile(const QString &target) : m_target(target)
{
    m_file.setFileTemplate(target + QStringLiteral(".XXXXXX.partial"));
    if (!m_file.open())
        raiseStorageError(
            QStringLiteral("No file can be written beside \"%1\": %2").arg(target, m_file.errorString()));
    m_file.close();
}

void PartialFile::moveIntoPlace(bool replace)
{
    // The data must reach the disk before the target's name points to it, or a crash after the
    // rename could leave an incomplete file there.
    syncToDisk(fileName());
    std::error_code failed;
    // std::filesystem::rename takes the place of a file already there in one step; QFile::rename
    // refuses when the target exists.
    if (replace)
        std::filesystem::rename(fileSystemPath(fileName()), fileSystemPath(m_target), failed);
    else if (!QFile::rename(fileName(), m_target))
        raiseStorageError(
            QStringLiteral("The file cannot be renamed to \"%1\", which exists already or cannot be "
                           "written")
                .arg(m_target));
    if (failed)
        raiseStorageError(QStringLiteral("The file cannot be renamed to \"%1\": %2")
                              .arg(m_target, QString::fromStdString(failed.message())));
    // m_file still remembers the temporary name, which is no longer its own to remove.
    m_file.setAutoRemove(false);
    // The rename is an entry in the folder, so the folder is synced too; a failure here raises
    // with the new file already in place.
    syncToDisk(QFileInfo(m_target).absolutePath());
}

std::filesystem::path fileSystemPath(const QString &path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

} // namespace server
