#pragma once

#include <QString>
#include <QTemporaryFile>

#include <filesystem>

namespace server {

// A file written beside its target under a temporary name and removed unless it is moved into
// place, so that the target is either left as it was or holds the whole file.
class PartialFile
{
public:
    // Creates the empty file; raises a storage error when none can be made beside `target`.
    explicit PartialFile(const QString &target);

    QString fileName() const { return m_file.fileName(); }
    // Writes the file through to the disk and renames it to the target, over a file there when
    // `replace` (otherwise that raises), and writes the folder through; raises a storage error
    // when any of that fails.
    void moveIntoPlace(bool replace);

private:
    QString m_target;
    QTemporaryFile m_file;
};

// The path as the file system takes it.
std::filesystem::path fileSystemPath(const QString &path);

} // namespace server
