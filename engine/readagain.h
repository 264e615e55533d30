#pragma once
// Reading lines of a file a second time, once it is known where they are: the extraction lets
// go of lines it cannot afford to hold while it searches, and fetches the wanted ones after.
#include "engine/bytesource.h"
#include "engine/encoding.h"
#include "engine/unitfeeds.h"

#include <QString>
#include <vector>

namespace corvane {

// Lines first .. first + count - 1 of a file whose encoding is settled, from a fresh start,
// appended to `out`. They are known to exist, so room for them is made once, with one row to
// spare: the run closes its rows with an empty one, which must not move millions of rows.
void readAgain(ByteSource &source, const Head &head, bool raw, Encoding encoding, qint64 first,
               qint64 count, std::vector<QString> &out);

} // namespace corvane
