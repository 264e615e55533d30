#include "engine/readahead.h"

#include "platform/eventpump.h"

#include <QThread>
#include <algorithm>
#include <chrono>
#include <system_error>

namespace corvane {

namespace {

// Thrown out of a reading the run no longer wants.
struct Stopped
{
};

} // namespace

// The loop's watch over one file's reading or wait (see ReadingInterrupt). The clock is the
// coarse one: a look between pieces costs a few nanoseconds.
class ReadingWatch
{
public:
    explicit ReadingWatch(const ReadingInterrupt &interrupt)
        : m_interrupt(interrupt), m_start(coarseNowMs()),
          m_next(m_start + ReadingInterrupt::kIdleEveryMs)
    {
    }
    bool watching() const { return m_interrupt.stop || m_interrupt.idle; }
    void look()
    {
        if (!watching())
            return;
        if (coarseNowMs() < m_next)
            return;
        if (m_interrupt.idle)
            m_interrupt.idle();
        const std::int64_t now = coarseNowMs();
        m_next = now + ReadingInterrupt::kIdleEveryMs;
        if (m_interrupt.stop && m_interrupt.stop->load(std::memory_order_relaxed) &&
            now - m_start >= ReadingInterrupt::kStopAfterMs)
            throw ReadingStopped();
    }
    std::chrono::milliseconds untilNextLook() const
    {
        return std::chrono::milliseconds(std::max<std::int64_t>(1, m_next - coarseNowMs()));
    }

private:
    const ReadingInterrupt &m_interrupt;
    std::int64_t m_start;
    std::int64_t m_next;
};

namespace {

// A source that ends the reading at its next read once the run has ended, and on the loop's
// thread lets its watch look between reads.
class StoppableSource : public ByteSource
{
public:
    StoppableSource(ByteSource &inner, std::stop_token stop, ReadingWatch *watch)
        : m_inner(inner), m_stop(std::move(stop)), m_watch(watch)
    {
    }
    qsizetype read(char *into, qsizetype max) override
    {
        if (m_stop.stop_requested())
            throw Stopped();
        if (m_watch)
            m_watch->look();
        return m_inner.read(into, max);
    }
    void rewind() override { m_inner.rewind(); }

private:
    ByteSource &m_inner;
    std::stop_token m_stop;
    ReadingWatch *m_watch;
};

// What a result holds: its rows' text, counted as the rows of the run count it.
qint64 linesCost(const std::vector<QString> &lines)
{
    qint64 cost = qint64(lines.capacity()) * qint64(sizeof(QString));
    for (const QString &line : lines)
        cost += 2 * qint64(line.capacity());
    return cost;
}

qint64 resultCost(const FileExtraction &x)
{
    qint64 cost = linesCost(x.lines);
    for (const TextHit &group : x.groups)
        cost += linesCost(group.above) + linesCost(group.below) + 2 * qint64(group.line.capacity());
    return cost;
}

// The extraction of one file through an opener, on the calling thread; a run that has ended
// stops it at its next read (Stopped), and so may the loop's watch (ReadingStopped).
FileExtraction extractPath(const FileOpener &opener, const QString &path, const FileQuery &query,
                           const std::stop_token &stop, ReadingWatch *watch = nullptr)
{
    const std::unique_ptr<ByteSource> source = opener(path);
    SlowReadBuffer buffered(*source);
    StoppableSource stoppable(buffered, stop, watch);
    return extractFile(stoppable, query);
}

} // namespace

BriefLockMutex::BriefLockMutex()
{
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
#ifdef PTHREAD_ADAPTIVE_MUTEX_INITIALIZER_NP
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_ADAPTIVE_NP);
#endif
    pthread_mutex_init(&m_mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
}

BriefLockMutex::~BriefLockMutex()
{
    pthread_mutex_destroy(&m_mutex);
}

void BriefLockMutex::lock()
{
    pthread_mutex_lock(&m_mutex);
}

void BriefLockMutex::unlock()
{
    pthread_mutex_unlock(&m_mutex);
}

bool BriefLockMutex::try_lock()
{
    return pthread_mutex_trylock(&m_mutex) == 0;
}

int defaultReadAheadWorkers()
{
    // The loop reads too while it waits for a worker, so it takes a processor of its own.
    return std::max(1, QThread::idealThreadCount() - 1);
}

FileOpener diskOpener()
{
    return [](const QString &path) -> std::unique_ptr<ByteSource> {
        return std::make_unique<FileSource>(path);
    };
}

WorkerStarter threadStarter()
{
    return [](std::function<void(std::stop_token)> work) { return std::jthread(std::move(work)); };
}

ReadAhead::ReadAhead(FileOpener opener, int workers, int window, qint64 heldLimit,
                     const WorkerStarter &starter)
    : m_opener(std::move(opener)), m_window(std::max(window, 1)), m_heldLimit(heldLimit)
{
    for (int i = 0; i < workers; ++i) {
        try {
            m_workers.push_back(starter([this](std::stop_token stop) { work(std::move(stop)); }));
        } catch (const std::system_error &) {
            break; // the next would fail alike
        }
    }
}

ReadAhead::~ReadAhead()
{
    for (std::jthread &worker : m_workers)
        worker.request_stop();
    m_workers.clear(); // joins; each worker leaves at its next read or wait
}

void ReadAhead::plan(int first, const std::vector<QString> &paths, const FileQuery &query)
{
    if (m_workers.empty())
        return;
    m_plannedThrough = std::max(m_plannedThrough, first + int(paths.size()) - 1);
    const std::lock_guard lock(m_mutex);
    bool queuedAny = false;
    for (size_t k = 0; k < paths.size(); ++k) {
        const int index = first + int(k);
        auto found = m_jobs.find(index);
        if (found != m_jobs.end() && found->second.path == paths[k] && found->second.query == query)
            continue;
        Job &job = m_jobs[index];
        const bool queued = found != m_jobs.end() && job.state == State::Queued;
        m_held -= job.cost; // a result made for another path or query goes
        job = Job{paths[k], query, State::Queued, ++m_tickets, std::nullopt, nullptr};
        if (!queued) {
            m_queue.push_back(index);
            queuedAny = true;
        }
    }
    if (!queuedAny)
        return;
    std::sort(m_queue.begin(), m_queue.end());
    // Waking a worker costs a switch: only when one waits.
    if (m_idleWorkers > 0 && mayStart())
        m_queued.notify_all();
}

FileExtraction ReadAhead::take(int index, const QString &path, const FileQuery &query)
{
    ReadingWatch watch(m_interrupt);
    if (!m_workers.empty()) {
        std::unique_lock lock(m_mutex);
        forgetBefore(index);
        for (;;) {
            auto found = m_jobs.find(index);
            if (found == m_jobs.end())
                break;
            Job &job = found->second;
            // Not begun yet, or made for another path or query: the loop reads it itself.
            if (job.path != path || !(job.query == query) || job.state == State::Queued) {
                erase(found);
                break;
            }
            if (job.state == State::Done) {
                Job done = std::move(job);
                erase(found);
                if (done.failure)
                    std::rethrow_exception(done.failure);
                return std::move(*done.result);
            }
            if (const int next = startNext()) {
                runJob(lock, next, std::stop_token(), &watch);
                continue;
            }
            m_takerWaits = true;
            if (watch.watching())
                m_done.wait_for(lock, watch.untilNextLook());
            else
                m_done.wait(lock);
            m_takerWaits = false;
            if (watch.watching()) {
                lock.unlock(); // the window's events may take their time
                watch.look();
                lock.lock();
            }
        }
    }
    return extractPath(m_opener, path, query, std::stop_token(), &watch);
}

void ReadAhead::forgetBefore(int index)
{
    for (auto it = m_jobs.begin(); it != m_jobs.end() && it->first < index;)
        erase(it++);
}

void ReadAhead::erase(std::map<int, Job>::iterator job)
{
    const bool wasFull = m_held >= m_heldLimit;
    m_held -= job->second.cost;
    m_jobs.erase(job);
    // Room for results again: the workers that stopped for want of it go on.
    if (wasFull && m_idleWorkers > 0 && mayStart())
        m_queued.notify_all();
}

int ReadAhead::startNext()
{
    while (m_held < m_heldLimit && !m_queue.empty()) {
        const int index = m_queue.front();
        m_queue.pop_front();
        auto found = m_jobs.find(index);
        if (found != m_jobs.end() && found->second.state == State::Queued) {
            found->second.state = State::Running;
            return index;
        }
        // forgotten, or taken over by the loop
    }
    return 0;
}

bool ReadAhead::runJob(std::unique_lock<BriefLockMutex> &lock, int index,
                       const std::stop_token &stop, ReadingWatch *watch)
{
    auto found = m_jobs.find(index);
    const quint64 ticket = found->second.ticket;
    const QString path = found->second.path;
    const FileQuery query = found->second.query;
    lock.unlock();
    std::optional<FileExtraction> result;
    std::exception_ptr failure;
    try {
        result = extractPath(m_opener, path, query, stop, watch);
    } catch (const Stopped &) {
        lock.lock();
        return false;
    } catch (const ReadingStopped &) {
        lock.lock(); // the run ends: the job is left as it is, never taken
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    lock.lock();
    found = m_jobs.find(index);
    if (found != m_jobs.end() && found->second.ticket == ticket) {
        found->second.state = State::Done;
        found->second.cost = result ? resultCost(*result) : 0;
        m_held += found->second.cost;
        found->second.result = std::move(result);
        found->second.failure = failure;
        if (m_takerWaits)
            m_done.notify_one();
    }
    return true;
}

void ReadAhead::work(std::stop_token stop)
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (const int next = startNext()) {
            if (!runJob(lock, next, stop))
                return; // stopped
            continue;
        }
        ++m_idleWorkers;
        const bool queued = m_queued.wait(lock, stop, [&] { return mayStart(); });
        --m_idleWorkers;
        if (!queued)
            return; // stopped
    }
}

} // namespace corvane
