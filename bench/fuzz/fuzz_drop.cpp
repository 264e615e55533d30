// libFuzzer target over the drop's URL handling: whatever URL list a drag source offers, every
// path the drop takes is a non-empty full path without NUL, and the drag-over answer accepts a
// drop exactly when the drop would take at least one path.
#include "bench/fuzz/fuzzcheck.h"
#include "filelist/commands.h"
#include "filelist/droppaths.h"

#include <QDir>
#include <QUrl>

using namespace corvane;
using fuzz::require;

namespace {

// The three ways URLs reach the drop: the raw uri-list bytes of the drag, URLs a source built
// from its own texts, and local paths turned into URLs.
void fill(QMimeData &mime, fuzz::Input &in)
{
    const std::uint8_t how = in.byte();
    if (how % 3 == 0) {
        mime.setData(QStringLiteral("text/uri-list"), in.rest());
        return;
    }
    QList<QUrl> urls;
    while (in.left() > 0) {
        const QString text = QString::fromUtf8(in.field('\n'));
        urls << (how % 3 == 1 ? QUrl(text, how & 4 ? QUrl::StrictMode : QUrl::TolerantMode)
                              : QUrl::fromLocalFile(text));
    }
    mime.setUrls(urls);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::Input in(data, size);
    QMimeData mime;
    fill(mime, in);
    const std::vector<QString> paths = DroppedPaths(mime);
    for (const QString &path : paths) {
        require(!path.isEmpty(), "a dropped entry with an empty path");
        require(!path.contains(QChar(0)), "a dropped entry with a NUL");
        require(QDir::isAbsolutePath(path), "a dropped entry that is not a full path");
    }
    require(ListView1_OLEDragOver(mime) == !paths.empty(),
            "the drag-over answer disagrees with the drop");
    return 0;
}
