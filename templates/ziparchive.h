#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>

struct zip;
struct zip_file;

namespace templates {

// A zip archive read from an open file with libzip. Its central directory is checked against a
// limit before libzip reads it, so that a crafted archive cannot make the reader take more memory
// than a workbook needs. Raises Problem::Damaged for an archive libzip cannot read and
// Problem::PartTooLarge for a central directory past the limit.
class ZipArchive
{
public:
    static constexpr qint64 maxCentralDirectorySize = 16 * 1024 * 1024;

    explicit ZipArchive(QFile &file);
    ~ZipArchive();

    // The file the archive was opened from.
    const QString &path() const { return m_path; }

    // Whether an entry of that name is in the archive (names compared without regard to case,
    // as the workbook formats take them).
    bool contains(const QString &name) const;
    // The size the entry of that name says it unpacks to (an estimate for a progress bar, never
    // trusted as a bound); 0 for an entry not in the archive.
    qint64 unpackedSize(const QString &name) const;

    // One entry, read on demand; at most `maxRead` bytes of it are unpacked, however large it is.
    class Entry
    {
    public:
        Entry(const ZipArchive &archive, const QString &name, qint64 maxRead);
        ~Entry();
        Entry(const Entry &) = delete;
        Entry &operator=(const Entry &) = delete;

        // Up to `length` more bytes, empty at the end. Raises Problem::PartTooLarge past
        // `maxRead`, Problem::PasswordProtected for an encrypted entry, Problem::Damaged when
        // the data cannot be unpacked (its checksum included).
        QByteArray read(qint64 length);
        // The bytes unpacked so far.
        qint64 unpacked() const { return m_read; }

    private:
        zip_file *m_file = nullptr;
        qint64 m_read = 0;
        qint64 m_maxRead;
    };

private:
    QString m_path;
    zip *m_archive = nullptr;
};

} // namespace templates
