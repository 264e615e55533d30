// The program on PATH: the command line, built on Qt Core alone so that it starts fast (no
// window library is loaded); without arguments it becomes the window program beside it.
#include "batch/batchcommand.h"
#include "batch/windowstart.h"
#include "platform/filesizesignal.h"

int main(int argc, char *argv[])
{
    corvane::ignoreFileSizeSignal();
    if (corvane::wantsWindow(argc, argv))
        return corvane::startWindow(argc, argv);
    return corvane::runBatch(argc, argv);
}
