/*
 * Runs one piece of work on a std::thread and posts its progress and its end to the receiver as
 * queued calls. Each start gets a generation number; finish ignores an end call with an old number
 * or one whose Done has already been taken, so Done runs at most once per start.
 */
#include "grid/backgroundjob.h"

#include <QMetaObject>

namespace R2OZAVurevuv {

BackgroundJob::BackgroundJob(QObject *receiver) : m_receiver(receiver) {}

BackgroundJob::~BackgroundJob()
{
    if (m_cancelled)
        *m_cancelled = true;
    join();
}

void BackgroundJob::start(Work work, Progress progress, Done done)
{
    Q_ASSERT(!isRunning());
    // Assigning to a std::thread that is still joinable would terminate the program.
    join();
    const quint64 generation = ++m_generation;
    m_cancelled = std::make_shared<std::atomic<bool>>(false);
    m_outcome = std::make_shared<Outcome>();
    m_done = std::move(done);
    QPointer<QObject> receiver = m_receiver;
    const auto cancelled = m_cancelled;
    const auto outcome = m_outcome;
    m_thread = std::thread([this, receiver, generation, cancelled, outcome, work = std::move(work),
                            progress = std::move(progress)] {
        const Cancelled isCancelled = [cancelled] { return cancelled->load(); };
        const Progress tell = [receiver, cancelled, progress](const templates::ReadProgress &reached) {
            if (!receiver || cancelled->load())
                return;
            QMetaObject::invokeMethod(
                receiver,
                [progress, cancelled, reached] {
                    // Tested again on arrival: a report queued before the cancellation must not be
                    // shown after it.
                    if (!cancelled->load())
                        progress(reached);
                },
                Qt::QueuedConnection);
        };
        try {
            work(isCancelled, tell);
        } catch (...) {
            // An exception leaving the thread function would end the process, so it is kept for
            // Done.
            outcome->failure = std::current_exception();
        }
        if (receiver)
            QMetaObject::invokeMethod(
                receiver, [this, generation, outcome] { finish(generation, outcome->failure); },
                Qt::QueuedConnection);
    });
}

void BackgroundJob::cancel()
{
    if (m_cancelled)
        *m_cancelled = true;
}

void BackgroundJob::cancelAndWait()
{
    if (!isRunning())
        return;
    cancel();
    join();
    // The end call queued by the thread may still arrive afterwards; finish then ignores it.
    finish(m_generation, m_outcome->failure);
}

void BackgroundJob::finish(quint64 generation, std::exception_ptr failure)
{
    if (generation != m_generation || !m_done)
        return;
    join();
    // m_done is emptied before the call, so Done may itself start the next job.
    const Done done = std::move(m_done);
    m_done = nullptr;
    done(failure);
}

void BackgroundJob::join()
{
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace R2OZAVurevuv
