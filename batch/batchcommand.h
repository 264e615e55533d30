#pragma once
// The batch mode: the window's extraction run over the files the command line names, without
// a window or a display, its rows on standard output or in the files the user names.
namespace corvane {

// Exit statuses; when several apply, the highest is returned.
enum BatchStatus : int {
    kStatusRows = 0,        // rows were extracted
    kStatusNothing = 1,     // nothing was extracted
    kStatusWarning = 2,     // a range warning was shown, so no rows were taken
    kStatusBadInput = 3,    // bad arguments or input, or an error report during the run
    kStatusWriteFailed = 4, // an output could not be written (an old file stays as it was)
};

// Creates the core application (never a GUI one) and runs the command the arguments give.
int runBatch(int argc, char *argv[]);

} // namespace corvane
