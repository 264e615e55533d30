#pragma once
// The program on PATH is the command line, which loads no window library; without arguments (or
// with only Qt's window options, such as -platform) it becomes the window program that lies
// beside it, by exec, keeping its process id.
namespace corvane {

// The name of the window program, in the same folder as this one.
inline constexpr char kWindowProgram[] = "corvane-window";

// No arguments, or a first argument that is one of Qt's window options.
bool wantsWindow(int argc, char *argv[]);

// Replaces this program by the window program; returns only when that cannot be done (no
// display, or no window program beside this one), with the status to end with, after saying
// why on standard error.
int startWindow(int argc, char *argv[]);

} // namespace corvane
