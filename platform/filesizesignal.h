#pragma once
// A file-size limit (ulimit -f) would end the whole program with SIGXFSZ in the middle of a
// save, and every result with it. Ignored, the write that passes the limit fails with "File
// too large" instead, and the save reports it like any other failed write. Called first thing
// by every program of the project.
namespace corvane {

void ignoreFileSizeSignal();

} // namespace corvane
