/*
 * Reads a sheet on a second thread and calls the visitor on the calling one. The reader gathers
 * rows into batches and pushes them into a Pipe, a bounded queue under one mutex; the caller pops
 * them and visits their rows in order. The end of the read and its error travel through the same
 * Pipe, and so does the caller's wish to stop.
 */
#include "rowsahead.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace importcheck {

namespace {

// Handing over 256 rows at once keeps locking and waking rare. With 8 batches waiting, one held by
// the reader and one being visited, at most 2560 rows are in memory here.
constexpr size_t RowsPerBatch = 256;
constexpr size_t MostWaitingBatches = 8;

// Both lists grow together: progress[i] belongs to rows[i].
struct Batch
{
    std::vector<templates::TemplateRow> rows;
    std::vector<templates::ReadProgress> progress;
};

class Pipe
{
public:
    // Called by the reading thread: false once the reader is to stop.
    bool push(Batch batch)
    {
        std::unique_lock lock(m_mutex);
        // Stopping must end this wait too, or a reader facing a full queue would sleep on and the
        // join would hang.
        m_space.wait(lock, [&] { return m_stopped || m_batches.size() < MostWaitingBatches; });
        if (m_stopped)
            return false;
        m_batches.push_back(std::move(batch));
        m_ready.notify_one();
        return true;
    }

    void end(std::exception_ptr failure)
    {
        const std::lock_guard lock(m_mutex);
        m_ended = true;
        m_failure = failure;
        m_ready.notify_one();
    }

    // The next batch; false at the end of the rows.
    bool pop(Batch &batch)
    {
        std::unique_lock lock(m_mutex);
        m_ready.wait(lock, [&] { return m_ended || !m_batches.empty(); });
        // The queue is emptied first; only then does a failure surface, on the caller's thread.
        if (m_batches.empty()) {
            if (m_failure)
                std::rethrow_exception(m_failure);
            return false;
        }
        batch = std::move(m_batches.front());
        m_batches.pop_front();
        m_space.notify_one();
        return true;
    }

    void stop()
    {
        const std::lock_guard lock(m_mutex);
        m_stopped = true;
        m_space.notify_one();
    }

    bool stopped()
    {
        const std::lock_guard lock(m_mutex);
        return m_stopped;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::condition_variable m_space;
    std::deque<Batch> m_batches;
    bool m_ended = false;
    bool m_stopped = false;
    std::exception_ptr m_failure;
};

} // namespace

bool readRowsAhead(const QString &path, const QString &sheet, int firstRow,
                   const templates::RowVisitor &visit)
{
    Pipe pipe;
    std::thread reader([&] {
        Batch batch;
        try {
            templates::readRows(
                path, sheet, firstRow,
                [&](const templates::TemplateRow &row, const templates::ReadProgress &progress) {
                    batch.rows.push_back(row);
                    batch.progress.push_back(progress);
                    if (batch.rows.size() < RowsPerBatch)
                        return true;
                    // The exchange leaves an empty batch to go on with, and a false from push()
                    // ends the read.
                    return pipe.push(std::exchange(batch, Batch()));
                });
            if (!batch.rows.empty())
                pipe.push(std::move(batch));
            pipe.end(nullptr);
        } catch (...) {
            // An exception leaving the thread's function would end the program, so it is carried
            // over to pop().
            pipe.end(std::current_exception());
        }
    });
    // However the visitor ends, the reader is stopped and waited for.
    struct Join
    {
        Pipe &pipe;
        std::thread &reader;
        ~Join()
        {
            // Before the join, as the reader may be waiting for space. This also runs when the
            // visitor raises; a thread still joinable at its destruction would end the program.
            pipe.stop();
            reader.join();
        }
    } join{pipe, reader};
    Batch batch;
    while (pipe.pop(batch)) {
        for (size_t i = 0; i < batch.rows.size(); ++i) {
            if (!visit(batch.rows[i], batch.progress[i]))
                return false;
        }
    }
    return !pipe.stopped();
}

} // namespace importcheck
