#pragma once
// Reads and extracts the files after the one the run is at on worker threads, so that the run
// finds them done when it gets there and the reads of several files overlap. The run's own
// loop stays the only one that reads the list and the options and talks to the user: it
// plans the files ahead with the query it has just read, and it takes a file's result only
// when that result was made for the path and the query it reads for that file itself;
// otherwise the file is read again, on the loop's thread. A failure met ahead is handed over
// as it was thrown, so the loop reports it in its own step.
// Memory: at most `window` files are planned or held ahead of the loop, and no reading ahead
// starts while the results held ahead come to `heldLimit` bytes or more; each result is as
// bounded as one extraction is.
#include "engine/fileextraction.h"

#include <QString>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <pthread.h>
#include <stop_token>
#include <thread>
#include <vector>

namespace corvane {

// A mutex that spins a little before it sleeps: the read-ahead holds its lock for a few map
// operations at a time, and with small files a sleep and a wake-up for every brief clash cost
// more than the files.
class BriefLockMutex
{
public:
    BriefLockMutex();
    ~BriefLockMutex();
    BriefLockMutex(const BriefLockMutex &) = delete;
    BriefLockMutex &operator=(const BriefLockMutex &) = delete;
    void lock();
    void unlock();
    bool try_lock();

private:
    pthread_mutex_t m_mutex;
};

// Opens a listed path for reading (a file on disk; the benchmark adds latency).
using FileOpener = std::function<std::unique_ptr<ByteSource>(const QString &path)>;
FileOpener diskOpener();

// One worker per processor but the loop's.
int defaultReadAheadWorkers();

// Starts one worker thread; throws std::system_error when the system gives no thread (a limit
// on the user's processes), as std::jthread does. Tests give one that runs out.
using WorkerStarter = std::function<std::jthread(std::function<void(std::stop_token)>)>;
WorkerStarter threadStarter();

// What reaches the loop while it reads a file, or waits for a worker to read it: once that has
// gone on for kIdleEveryMs, the window may handle its events (Escape) every kIdleEveryMs; once
// it has gone on for kStopAfterMs, the run's stop request ends the reading (ReadingStopped). A
// file read sooner is read whole, so a stop still ends the run after the file in hand unless
// that file takes long, even on a busy machine.
struct ReadingInterrupt
{
    const std::atomic<bool> *stop = nullptr; // the run's stop request
    std::function<void()> idle;              // lets the window handle its events
    static constexpr int kIdleEveryMs = 50;
    static constexpr int kStopAfterMs = 1000;
};

// Thrown out of ReadAhead::take when the run's stop request ended the reading of the file.
struct ReadingStopped
{
};

class ReadingWatch;

class ReadAhead
{
public:
    // No workers: every file is read on the loop's thread, when the loop gets to it. Workers
    // the system cannot start are done without: the rest, or the loop alone, read every file.
    ReadAhead(FileOpener opener, int workers, int window, qint64 heldLimit = kDefaultHeldLimit,
              const WorkerStarter &starter = threadStarter());
    static constexpr qint64 kDefaultHeldLimit = qint64(16) << 20;
    // Ends the workers at once: a reading in progress stops at its next read.
    ~ReadAhead();
    ReadAhead(const ReadAhead &) = delete;
    ReadAhead &operator=(const ReadAhead &) = delete;

    int window() const { return m_workers.empty() ? 0 : m_window; }
    // Whether the files after `index` want planning: only once half the window is used, so
    // that idle workers are woken for several files at a time, not for every file.
    bool wantsPlanning(int index) const
    {
        return !m_workers.empty() && m_plannedThrough - index <= m_window / 2;
    }
    // Files `first`, `first` + 1, ... (1-based in the list) are to be read ahead for these
    // paths and this query. A file planned for another path or query is planned again; one
    // planned alike is left alone.
    void plan(int first, const std::vector<QString> &paths, const FileQuery &query);
    void plan(int index, const QString &path, const FileQuery &query)
    {
        plan(index, std::vector<QString>{path}, query);
    }
    // The extraction of file `index`: the one made ahead for this very path and query, else
    // made now. Throws what the reading threw. Forgets every file up to `index`. While a
    // worker is still reading that file, the caller reads the next waiting file itself
    // rather than sleep: a sleep and a wake-up for every file cost more than small files do.
    // Throws ReadingStopped when the interrupt's stop ended a long reading or wait.
    FileExtraction take(int index, const QString &path, const FileQuery &query);
    // What reaches take's long readings and waits; none by default.
    void setInterrupt(ReadingInterrupt interrupt) { m_interrupt = std::move(interrupt); }

private:
    enum class State { Queued, Running, Done };
    struct Job
    {
        QString path;
        FileQuery query;
        State state = State::Queued;
        quint64 ticket = 0; // changes when the job is planned again
        std::optional<FileExtraction> result;
        std::exception_ptr failure;
        qint64 cost = 0; // what the result holds, in bytes
    };

    void work(std::stop_token stop);
    void forgetBefore(int index); // holds m_mutex
    // Takes the first waiting job and marks it running; its index, or 0 when none waits or
    // the results held ahead already fill their room.
    int startNext();                                                           // holds m_mutex
    bool mayStart() const { return !m_queue.empty() && m_held < m_heldLimit; } // holds m_mutex
    // Lets go of a job, and of what its result held.
    void erase(std::map<int, Job>::iterator job); // holds m_mutex
    // Reads a started job with the lock let go, and keeps what came out; false when the run
    // ended during the reading.
    // `watch`: the loop's, when the loop reads the job while it waits for another.
    bool runJob(std::unique_lock<BriefLockMutex> &lock, int index, const std::stop_token &stop,
                ReadingWatch *watch = nullptr);

    FileOpener m_opener;
    ReadingInterrupt m_interrupt; // the loop's alone
    int m_window;
    qint64 m_heldLimit;
    int m_plannedThrough = 0; // the last index planned; the loop's alone
    BriefLockMutex m_mutex;
    std::condition_variable_any m_queued; // a job was queued
    std::condition_variable_any m_done;   // a job is done while take() waits
    std::map<int, Job> m_jobs;            // guarded by m_mutex
    std::deque<int> m_queue;              // guarded by m_mutex; indexes in list order
    quint64 m_tickets = 0;                // guarded by m_mutex
    qint64 m_held = 0;                    // guarded by m_mutex; the cost of the results held
    int m_idleWorkers = 0;                // guarded by m_mutex; workers waiting for a job
    bool m_takerWaits = false;            // guarded by m_mutex; take() sleeps on m_done
    std::vector<std::jthread> m_workers;  // last: started when the rest is ready
};

} // namespace corvane
