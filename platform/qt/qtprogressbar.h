#pragma once
#include "platform/progress.h"

#include <QPointer>
#include <QProgressBar>

namespace corvane {

// A progress bar that shows its caption as given (QProgressBar would expand %p, %v and %m).
// A caption wider than the bar loses its middle, so its start ("Processing: ") and the end of
// the file name always show.
class CaptionProgressBar : public QProgressBar
{
    Q_OBJECT
public:
    explicit CaptionProgressBar(QWidget *parent = nullptr);
    QString text() const override; // the caption as drawn
    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);
    // Moves the bar; it shows at the next paint.
    void setPosition(int value);

private:
    QString m_caption = kIdleProgressCaption;
};

// The progress-bar seam on a CaptionProgressBar: a position from 0 to 100 with its fraction
// kept, and the caption on the bar. Holds the values until a bar is attached.
class QtProgressBar : public ProgressBar
{
public:
    void setBar(CaptionProgressBar *bar);
    double value() const override { return m_value; }
    void setValue(double value) override;
    QString text() const override { return m_text; }
    void setText(const QString &text) override;

    // The bar's steps per unit of position: 100.00 shows as 10000.
    static constexpr int kScale = 100;

private:
    void show();

    QPointer<CaptionProgressBar> m_bar;
    double m_value = 0;
    QString m_text = kIdleProgressCaption;
};

} // namespace corvane
