#include "engine/readahead.h"

#include <QThread>
#include <algorithm>

namespace corvane {

namespace {

// Thrown out of a reading the run no longer wants.
struct Stopped
{
};

// A source that ends the reading at its next read once the run has ended.
class StoppableSource : public ByteSource
{
public:
    StoppableSource(ByteSource &inner, std::stop_token stop)
        : m_inner(inner), m_stop(std::move(stop))
    {
    }
    qsizetype read(char *into, qsizetype max) override
    {
        if (m_stop.stop_requested())
            throw Stopped();
        return m_inner.read(into, max);
    }
    void rewind() override { m_inner.rewind(); }

private:
    ByteSource &m_inner;
    std::stop_token m_stop;
};

} // namespace

int defaultReadAheadWorkers()
{
    return std::max(1, QThread::idealThreadCount());
}

FileOpener diskOpener()
{
    return [](const QString &path) -> std::unique_ptr<ByteSource> {
        return std::make_unique<FileSource>(path);
    };
}

FileExtraction extractPath(const FileOpener &opener, const QString &path, const FileQuery &query)
{
    const std::unique_ptr<ByteSource> source = opener(path);
    return extractFile(*source, query);
}

ReadAhead::ReadAhead(FileOpener opener, int workers, int window)
    : m_opener(std::move(opener)), m_window(std::max(window, 1))
{
    for (int i = 0; i < workers; ++i)
        m_workers.emplace_back([this](std::stop_token stop) { work(std::move(stop)); });
}

ReadAhead::~ReadAhead()
{
    for (std::jthread &worker : m_workers)
        worker.request_stop();
    m_workers.clear(); // joins; each worker leaves at its next read or wait
}

void ReadAhead::plan(int index, const QString &path, const FileQuery &query)
{
    if (m_workers.empty())
        return;
    const std::lock_guard lock(m_mutex);
    auto found = m_jobs.find(index);
    if (found != m_jobs.end() && found->second.path == path && found->second.query == query)
        return;
    Job &job = m_jobs[index];
    const bool queued = found != m_jobs.end() && job.state == State::Queued;
    job = Job{path, query, State::Queued, ++m_tickets, std::nullopt, nullptr};
    if (!queued) {
        m_queue.push_back(index);
        std::sort(m_queue.begin(), m_queue.end());
    }
    m_queued.notify_one();
}

FileExtraction ReadAhead::take(int index, const QString &path, const FileQuery &query)
{
    if (!m_workers.empty()) {
        std::unique_lock lock(m_mutex);
        forgetBefore(index);
        auto found = m_jobs.find(index);
        if (found != m_jobs.end() && found->second.path == path && found->second.query == query &&
            found->second.state != State::Queued) {
            const quint64 ticket = found->second.ticket;
            m_done.wait(lock, [&] {
                auto it = m_jobs.find(index);
                return it == m_jobs.end() || it->second.ticket != ticket ||
                       it->second.state == State::Done;
            });
            found = m_jobs.find(index);
            if (found != m_jobs.end() && found->second.ticket == ticket) {
                Job job = std::move(found->second);
                m_jobs.erase(found);
                if (job.failure)
                    std::rethrow_exception(job.failure);
                return std::move(*job.result);
            }
        }
        // Not begun yet, or made for another path or query: the loop reads it itself.
        if (found != m_jobs.end())
            m_jobs.erase(found);
    }
    return extractPath(m_opener, path, query);
}

void ReadAhead::forgetBefore(int index)
{
    m_jobs.erase(m_jobs.begin(), m_jobs.lower_bound(index));
}

void ReadAhead::work(std::stop_token stop)
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (!m_queued.wait(lock, stop, [&] { return !m_queue.empty(); }))
            return; // stopped
        const int index = m_queue.front();
        m_queue.pop_front();
        auto found = m_jobs.find(index);
        if (found == m_jobs.end() || found->second.state != State::Queued)
            continue; // forgotten, or taken over by the loop
        found->second.state = State::Running;
        const quint64 ticket = found->second.ticket;
        const QString path = found->second.path;
        const FileQuery query = found->second.query;
        lock.unlock();
        std::optional<FileExtraction> result;
        std::exception_ptr failure;
        try {
            const std::unique_ptr<ByteSource> source = m_opener(path);
            StoppableSource stoppable(*source, stop);
            result = extractFile(stoppable, query);
        } catch (const Stopped &) {
            return;
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        found = m_jobs.find(index);
        if (found != m_jobs.end() && found->second.ticket == ticket) {
            found->second.state = State::Done;
            found->second.result = std::move(result);
            found->second.failure = failure;
            m_done.notify_all();
        }
    }
}

} // namespace corvane
