#pragma once
// The skin of the window: a Qt style sheet kept in "x/o.cjs" beside the program.
#include <QByteArray>
#include <QString>

class QWidget;

namespace corvane {

inline const QString kSkinFile = QStringLiteral("/x/o.cjs");

// Without a skin file the window keeps its plain look. With one, the window, its frames,
// option buttons, check box and labels take the button-face colour, then the style sheet is
// applied to the window. Throws StepFailure when the file cannot be read or is not a style
// sheet, having recoloured the window already.
void ApplySkin(QWidget &window, const QString &programDir);

// The style sheet text of a skin file. Throws StepFailure("Invalid skin file") for bytes that
// are not UTF-8 text, a sheet whose blocks, comments or quotes do not close, or one that Qt
// cannot parse (Qt would drop it without a word and the window would keep its plain look).
QString skinStyleSheet(const QByteArray &bytes);

} // namespace corvane
