#include "engine/readagain.h"

#include "engine/linefinders.h"
#include "engine/linescanner.h"
#include "engine/linetext.h"

#include <algorithm>

namespace corvane {

namespace {

// Lines first .. first + count - 1, read afresh and appended to `out`.
template <class Unit, class Feed>
void readLines(Feed &feed, qint64 first, qint64 count, Encoding encoding, std::vector<QString> &out)
{
    LineScanner<Unit> scanner(feed, kScanChunk<Unit>);
    scanner.skip(first - 1);
    takeLines(scanner, count, encoding, out); // a long line in pieces, never held whole
}

} // namespace

void readAgain(ByteSource &source, const Head &head, bool raw, Encoding encoding, qint64 first,
               qint64 count, std::vector<QString> &out)
{
    restart(source, head);
    ByteFeed bytes(source, head);
    Utf8Watch settled(false);
    out.reserve(out.size() + size_t(std::max<qint64>(count, 0)) + 1);
    if (raw) {
        RawFeed feed(bytes, settled);
        readLines<char>(feed, first, count, encoding, out);
        return;
    }
    WideFeed feed(bytes, settled, encoding);
    readLines<char16_t>(feed, first, count, encoding, out);
}

} // namespace corvane
