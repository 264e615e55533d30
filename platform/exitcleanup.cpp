/*
 * Keeps a fixed table of temporary paths that a signal handler can remove without allocating.
 * registerTemporary claims a free slot by compare-exchange, copies the path in, then publishes the
 * slot as File or Folder. onSignal either ends the process at once or, while any
 * TerminationDeferred is held, records the signal. The last holder's destructor then acts on it.
 */
#include "platform/exitcleanup.h"

#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace corvane {

namespace {

constexpr int kSlots = 16;
enum SlotState : int { Free, Filling, File, Folder };

struct Slot
{
    // Filling marks a slot whose path is still being copied, so removeAll never reads a
    // half-written path.
    std::atomic<int> state{Free};
    char path[PATH_MAX];
};

Slot g_slots[kSlots];
std::atomic<const char *> g_erase{nullptr};
std::atomic<int> g_eraseSize{0};
std::atomic<int> g_deferred{0};
volatile std::sig_atomic_t g_pendingSignal = 0;
constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

void removeAll()
{
    // Files first, newest first, so a folder is empty when its turn comes.
    for (const int wanted : {int(File), int(Folder)})
        for (int i = kSlots - 1; i >= 0; --i)
            if (g_slots[i].state.load() == wanted) {
                if (wanted == File)
                    ::unlink(g_slots[i].path);
                else
                    ::rmdir(g_slots[i].path);
            }
}

[[noreturn]] void endBySignal(int signal)
{
    // Erasing the progress line first leaves the terminal clean before the process ends.
    if (const char *erase = g_erase.load()) {
        const ssize_t ignored = ::write(STDERR_FILENO, erase, size_t(g_eraseSize.load()));
        (void)ignored;
    }
    removeAll();
    // The default action is restored and the signal unblocked, since sa_mask blocks it inside the
    // handler. raise then ends the process by that signal, which a parent can see.
    struct sigaction standard = {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    ::sigaction(signal, &standard, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(signal);
    ::_exit(128 + signal); // only if the default action did not end the process
}

void onSignal(int signal)
{
    if (g_deferred.load() > 0) {
        g_pendingSignal = signal;
        return;
    }
    endBySignal(signal);
}

} // namespace

void removeTemporariesOnTermination()
{
    for (const int signal : kSignals) {
        struct sigaction old = {};
        if (::sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN)
            continue;
        struct sigaction action = {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        // All three signals are blocked while the handler runs, so a second one cannot cut into
        // the cleanup.
        for (const int other : kSignals)
            sigaddset(&action.sa_mask, other);
        action.sa_flags = SA_RESTART;
        ::sigaction(signal, &action, nullptr);
    }
}

int registerTemporary(const QByteArray &path, bool folder)
{
    if (path.size() >= PATH_MAX)
        return -1;
    for (int i = 0; i < kSlots; ++i) {
        int expected = Free;
        if (!g_slots[i].state.compare_exchange_strong(expected, Filling))
            continue;
        // The + 1 copies the terminating NUL; the size check above keeps the copy within the
        // buffer.
        std::memcpy(g_slots[i].path, path.constData(), size_t(path.size()) + 1);
        g_slots[i].state.store(folder ? Folder : File);
        return i;
    }
    return -1;
}

void forgetTemporary(int slot)
{
    if (slot >= 0 && slot < kSlots)
        g_slots[slot].state.store(Free);
}

void removeRegisteredTemporaries()
{
    removeAll();
}

void setTerminationErase(const char *bytes, int size)
{
    // While the size changes the pointer is null, so a handler running then writes nothing.
    g_erase.store(nullptr);
    g_eraseSize.store(size);
    g_erase.store(size > 0 ? bytes : nullptr);
}

TerminationDeferred::TerminationDeferred()
{
    ++g_deferred;
}

TerminationDeferred::~TerminationDeferred()
{
    // The last holder to end acts on a signal that came in meanwhile.
    if (--g_deferred == 0 && g_pendingSignal != 0)
        endBySignal(g_pendingSignal);
}

} // namespace corvane
