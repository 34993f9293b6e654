/*
 * Unpacks one zip entry on a worker thread and hands its pieces to a reader through a bounded
 * queue. unpack() fills the queue through put(), which waits while it is full, and read() empties
 * it and wakes the writer. One mutex guards the queue, flags and error.
 */
#include "zipreadahead.h"

#include "templateerror.h"
#include "ziparchive.h"

#include <QFile>

namespace templates {

// m_thread is declared last, so the mutex, queue and flags exist before the thread uses them.
ZipReadAhead::ZipReadAhead(const QString &path, const QString &name, qint64 maxRead, qint64 pieceSize)
    : m_thread([=, this] { unpack(path, name, maxRead, pieceSize); })
{}

ZipReadAhead::~ZipReadAhead()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopped = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void ZipReadAhead::unpack(const QString &path, const QString &name, qint64 maxRead, qint64 pieceSize)
{
    try {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            raise(Problem::CannotOpen);
        const ZipArchive archive(file);
        ZipArchive::Entry entry(archive, name, maxRead);
        for (;;) {
            QByteArray piece = entry.read(pieceSize);
            if (piece.isEmpty())
                break;
            if (!put(std::move(piece)))
                return;
        }
    } catch (...) {
        const std::lock_guard lock(m_mutex);
        m_error = std::current_exception();
    }
    {
        const std::lock_guard lock(m_mutex);
        m_ended = true;
    }
    m_changed.notify_all();
}

bool ZipReadAhead::put(QByteArray piece)
{
    std::unique_lock lock(m_mutex);
    // Stopping also ends this wait, or the destructor would join a thread blocked on a full queue.
    m_changed.wait(lock, [this] { return m_stopped || qsizetype(m_pieces.size()) < maxPiecesAhead; });
    if (m_stopped)
        return false;
    m_pieces.push_back(std::move(piece));
    lock.unlock();
    m_changed.notify_all();
    return true;
}

QByteArray ZipReadAhead::read()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_pieces.empty() || m_ended; });
    // Pieces queued before a failure are handed out first, and only then is the error rethrown.
    if (m_pieces.empty()) {
        if (m_error)
            std::rethrow_exception(m_error);
        return {};
    }
    QByteArray piece = std::move(m_pieces.front());
    m_pieces.pop_front();
    lock.unlock();
    m_changed.notify_all();
    m_unpacked += piece.size();
    return piece;
}

} // namespace templates
