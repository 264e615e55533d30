#pragma once
// A small reader for Windows .CUR and .ICO files (Qt reads neither with a hotspot): the
// pointer images beside the program are such files.
#include <QByteArray>
#include <QCursor>
#include <QImage>
#include <QPoint>
#include <QString>

namespace corvane {

struct CursorImage
{
    QImage image;   // ARGB32, premultiplied
    QPoint hotspot; // cursors carry their own; icons point at their centre
};

// Reads the largest image of the file. Throws StepFailure("Invalid picture") for data that
// is not a cursor or icon, and StepFailure("File not found") when the file cannot be read.
CursorImage readCursorData(const QByteArray &data);
CursorImage readCursorFile(const QString &path);

QCursor toCursor(const CursorImage &picture);

} // namespace corvane
