#pragma once

#include "templates/rowstream.h"

#include <QObject>
#include <QPointer>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <thread>

namespace R2OZAVurevuv {

// One long read of a file at a time on a thread of its own, for the whole-file check and the
// writing of its rows, while the window goes on taking input. The work may not touch widgets,
// MMTS or any registry object; what it tells comes back to the receiver's thread as queued calls.
class BackgroundJob
{
public:
    // Polled by the work between rows; true asks it to stop.
    using Cancelled = std::function<bool()>;
    using Progress = std::function<void(const templates::ReadProgress &)>;
    using Work = std::function<void(const Cancelled &cancelled, const Progress &progress)>;
    // On the receiver's thread when the work has ended: what it raised, nullptr for nothing.
    using Done = std::function<void(std::exception_ptr failure)>;

    // The job belongs to the receiver and is destroyed with it.
    explicit BackgroundJob(QObject *receiver);
    // Asks a running work to stop and waits for it; its Done is not called then.
    ~BackgroundJob();
    BackgroundJob(const BackgroundJob &) = delete;
    BackgroundJob &operator=(const BackgroundJob &) = delete;

    // Starts `work`; a job may only start when none is running. `progress` and `done` run on the
    // receiver's thread.
    void start(Work work, Progress progress, Done done);
    bool isRunning() const { return bool(m_done); }
    // Asks the running work to stop; its Done follows when it has.
    void cancel();
    // Asks the running work to stop, waits for it and calls its Done now.
    void cancelAndWait();

private:
    struct Outcome
    {
        std::exception_ptr failure;
    };

    // Calls the Done of the job `generation` if it is still the running one.
    void finish(quint64 generation, std::exception_ptr failure);
    void join();

    QPointer<QObject> m_receiver;
    std::thread m_thread;
    std::shared_ptr<std::atomic<bool>> m_cancelled;
    std::shared_ptr<Outcome> m_outcome;
    Done m_done;
    quint64 m_generation = 0;
};

} // namespace R2OZAVurevuv
