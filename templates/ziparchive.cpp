/*
 * Opens a file as a zip archive through libzip and unpacks entries piece by piece under a limit.
 * The constructor first reads the size of the central directory from the end of the file and
 * refuses one that is too large, because libzip loads the directory when it opens an archive. An
 * Entry reads through the archive's handle, so the ZipArchive has to outlive it.
 */
#include "ziparchive.h"

#include "littleendian.h"
#include "templateerror.h"

#include <limits>
#include <unistd.h>
#include <zip.h>

namespace templates {

namespace {

constexpr QByteArrayView endOfDirectorySignature("PK\x05\x06", 4);
constexpr QByteArrayView zip64EndOfDirectorySignature("PK\x06\x06", 4);
constexpr QByteArrayView zip64LocatorSignature("PK\x06\x07", 4);
constexpr qint64 endOfDirectorySize = 22;
constexpr qint64 zip64LocatorSize = 20;
constexpr qint64 maxCommentSize = 0xFFFF;
constexpr quint32 zip64Marker = 0xFFFFFFFF;

QByteArray readAt(QFile &file, qint64 offset, qint64 length)
{
    if (offset < 0 || !file.seek(offset))
        raise(Problem::Damaged);
    const QByteArray bytes = file.read(length);
    if (bytes.size() != length)
        raise(Problem::Damaged);
    return bytes;
}

// The size of the central directory, as the end-of-directory record (or its zip64 form) at the
// end of the file gives it.
quint64 centralDirectorySize(QFile &file)
{
    const qint64 size = file.size();
    // Only a comment of up to 65535 bytes may follow the 22-byte record, so the last 65557 bytes
    // hold it; a smaller file is read whole.
    const qint64 tailSize = std::min(size, endOfDirectorySize + maxCommentSize);
    const QByteArray tail = readAt(file, size - tailSize, tailSize);
    const qsizetype end = tail.lastIndexOf(endOfDirectorySignature);
    if (end < 0 || tail.size() - end < endOfDirectorySize)
        raise(Problem::Damaged);
    const quint32 directorySize = le::u32(tail.constData() + end + 12);
    // The marker in the 32-bit field says that the real size stands in the zip64 record, which the
    // locator points to.
    if (directorySize != zip64Marker)
        return directorySize;
    // The locator stands right before the record. In a file of 100000 bytes without a comment, the
    // tail starts at 34443 and `end` is 65535, so the record is at 99978 and the locator at 99958.
    // A negative offset is refused by readAt().
    const qint64 locatorAt = size - tailSize + end - zip64LocatorSize;
    const QByteArray locator = readAt(file, locatorAt, zip64LocatorSize);
    if (!locator.startsWith(zip64LocatorSignature))
        raise(Problem::Damaged);
    // An offset too large for qint64 turns negative in the cast, which readAt() refuses as well.
    const QByteArray record = readAt(file, qint64(le::u64(locator.constData() + 8)), 56);
    if (!record.startsWith(zip64EndOfDirectorySignature))
        raise(Problem::Damaged);
    return le::u64(record.constData() + 40);
}

} // namespace

ZipArchive::ZipArchive(QFile &file) : m_path(file.fileName())
{
    if (centralDirectorySize(file) > quint64(maxCentralDirectorySize))
        raise(Problem::PartTooLarge);
    // libzip takes over the descriptor it opens and closes it with the archive, so it gets a
    // duplicate and the QFile keeps its own.
    const int descriptor = ::dup(file.handle());
    if (descriptor < 0)
        raise(Problem::CannotOpen);
    int error = 0;
    m_archive = zip_fdopen(descriptor, ZIP_RDONLY, &error);
    // On failure the descriptor still belongs to the caller, so it is closed here.
    if (!m_archive) {
        ::close(descriptor);
        raise(error == ZIP_ER_MEMORY ? Problem::PartTooLarge : Problem::Damaged);
    }
}

ZipArchive::~ZipArchive()
{
    // The archive is only read, so it is released without writing anything back.
    zip_discard(m_archive);
}

bool ZipArchive::contains(const QString &name) const
{
    return zip_name_locate(m_archive, name.toUtf8().constData(), ZIP_FL_NOCASE) >= 0;
}

qint64 ZipArchive::unpackedSize(const QString &name) const
{
    const zip_int64_t index = zip_name_locate(m_archive, name.toUtf8().constData(), ZIP_FL_NOCASE);
    zip_stat_t stat;
    zip_stat_init(&stat);
    // A missing entry and one whose size is not known both give 0.
    if (index < 0 || zip_stat_index(m_archive, zip_uint64_t(index), 0, &stat) != 0 ||
        !(stat.valid & ZIP_STAT_SIZE))
        return 0;
    return qint64(std::min<zip_uint64_t>(stat.size, zip_uint64_t(std::numeric_limits<qint64>::max())));
}

ZipArchive::Entry::Entry(const ZipArchive &archive, const QString &name, qint64 maxRead) : m_maxRead(maxRead)
{
    const zip_int64_t index = zip_name_locate(archive.m_archive, name.toUtf8().constData(), ZIP_FL_NOCASE);
    if (index < 0)
        raise(Problem::Damaged);
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive.m_archive, zip_uint64_t(index), 0, &stat) != 0)
        raise(Problem::Damaged);
    // Checked before opening, because without a password the open would fail and be reported as
    // damage.
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
        raise(Problem::PasswordProtected);
    m_file = zip_fopen_index(archive.m_archive, zip_uint64_t(index), 0);
    if (!m_file)
        raise(Problem::Damaged);
}

ZipArchive::Entry::~Entry()
{
    zip_fclose(m_file);
}

QByteArray ZipArchive::Entry::read(qint64 length)
{
    // One byte past the limit tells an entry that ends at it from one that goes on.
    const qint64 wanted = std::min(length, m_maxRead - m_read + 1);
    QByteArray bytes(wanted, Qt::Uninitialized);
    const zip_int64_t got = zip_fread(m_file, bytes.data(), zip_uint64_t(wanted));
    if (got < 0)
        raise(Problem::Damaged);
    // With a limit of 100 and 90 bytes read, a call asks for at most 11: getting 10 ends at the
    // limit, getting 11 makes 101 and raises the error.
    m_read += got;
    if (m_read > m_maxRead)
        raise(Problem::PartTooLarge);
    // At the end of the entry this leaves an empty array, which XmlPart takes as the end of the
    // part.
    bytes.truncate(qsizetype(got));
    return bytes;
}

} // namespace templates
