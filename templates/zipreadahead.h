#pragma once

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

namespace templates {

// An entry of a zip archive unpacked on a thread of its own, a few pieces ahead of its reader, so
// that a read of a whole sheet parses while the next pieces inflate. The thread opens the file and
// the archive anew: libzip reads one archive from one thread at a time. The pieces waiting take
// at most maxPiecesAhead times the piece size.
class ZipReadAhead
{
public:
    static constexpr qsizetype maxPiecesAhead = 4;

    // Starts unpacking the entry of that name in the zip archive at `path`, as ZipArchive::Entry
    // unpacks it: at most `maxRead` bytes, `pieceSize` at a time.
    ZipReadAhead(const QString &path, const QString &name, qint64 maxRead, qint64 pieceSize);
    // Stops the thread, however far it has come.
    ~ZipReadAhead();
    ZipReadAhead(const ZipReadAhead &) = delete;
    ZipReadAhead &operator=(const ZipReadAhead &) = delete;

    // The next piece, empty at the end. Raises what opening or unpacking the entry raised, where
    // the reader reaches it.
    QByteArray read();
    // The bytes handed to the reader so far.
    qint64 unpacked() const { return m_unpacked; }

private:
    void unpack(const QString &path, const QString &name, qint64 maxRead, qint64 pieceSize);
    // Queues a piece; false when the reader has gone.
    bool put(QByteArray piece);

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<QByteArray> m_pieces;
    bool m_ended = false;
    bool m_stopped = false;
    std::exception_ptr m_error;
    qint64 m_unpacked = 0;
    std::thread m_thread;
};

} // namespace templates
