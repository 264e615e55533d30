// corvane-extract-bench: the extraction modes of corvane-bench in a program that links Qt Core
// and the engine only. Loading the window system's libraries costs a process more than the
// search of a few megabytes, so processes timed against grep start from this one.
#include "bench/bench.h"
#include "platform/filesizesignal.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    corvane::ignoreFileSizeSignal();
    QCoreApplication app(argc, argv);
    return corvane::bench::runMode(app.arguments().mid(1));
}
