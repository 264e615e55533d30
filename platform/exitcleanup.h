#pragma once
// What must not outlive the program when SIGINT, SIGTERM or SIGHUP ends it: the temporary files
// and folders of a save in progress, and a progress line on the terminal. The handler undoes
// them with async-signal-safe calls only (unlink, rmdir, write) and then ends the process by the
// signal's default action, so that a shell or a parent still sees which signal ended it.
//
// A stretch that must not be cut in two (a file being rewritten in place, whose temporary copy
// is then the only whole copy of the new text) holds a TerminationDeferred: a signal that comes
// meanwhile is acted on when the last such holder ends.
#include <QByteArray>

namespace corvane {

// Installs the handler for the three signals; one that the program was started with ignored
// (a job started in the background by a shell without job control) stays ignored.
void removeTemporariesOnTermination();

// Registers a temporary path to remove should a signal end the program; folders after the files
// registered later. The slot to forget it by, or -1 when no slot was free or the path too long.
int registerTemporary(const QByteArray &path, bool folder = false);
void forgetTemporary(int slot);

// Removes every registered path now (for an exit that skips the destructors).
void removeRegisteredTemporaries();

// Bytes to write to standard error should a signal end the program (the erasing of the progress
// line); the empty view for none. The bytes must stay valid until replaced.
void setTerminationErase(const char *bytes, int size);

// A registration that ends with its holder; declared before what it names, it outlives it.
class RegisteredTemporary
{
public:
    RegisteredTemporary() = default;
    ~RegisteredTemporary() { forgetTemporary(m_slot); }
    RegisteredTemporary(const RegisteredTemporary &) = delete;
    RegisteredTemporary &operator=(const RegisteredTemporary &) = delete;
    void set(const QByteArray &path, bool folder) { m_slot = registerTemporary(path, folder); }

private:
    int m_slot = -1;
};

class TerminationDeferred
{
public:
    TerminationDeferred();
    ~TerminationDeferred();
    TerminationDeferred(const TerminationDeferred &) = delete;
    TerminationDeferred &operator=(const TerminationDeferred &) = delete;
};

} // namespace corvane
