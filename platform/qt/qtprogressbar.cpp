#include "platform/qt/qtprogressbar.h"

#include <algorithm>
#include <cmath>

namespace corvane {

CaptionProgressBar::CaptionProgressBar(QWidget *parent) : QProgressBar(parent)
{
    setRange(0, 100 * QtProgressBar::kScale);
    setValue(0);
    setTextVisible(true);
    setAlignment(Qt::AlignCenter);
    setAccessibleName(m_caption);
}

QString CaptionProgressBar::text() const
{
    // The bar's width less a margin at each end (any style draws the caption inside that).
    const int room = width() - 2 * fontMetrics().averageCharWidth() - 4;
    return fontMetrics().elidedText(m_caption, Qt::ElideMiddle, std::max(room, 0));
}

void CaptionProgressBar::setCaption(const QString &caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    // A screen reader reads the bar by its name: the whole caption, never the elided one.
    setAccessibleName(caption);
    update();
}

void CaptionProgressBar::setPosition(int value)
{
    if (value == this->value())
        return;
    // QProgressBar paints at once whenever the bar moves by a pixel; a run that sets it for
    // every file would paint hundreds of times a second. Painting waits for the next round of
    // event processing instead.
    setUpdatesEnabled(false);
    setValue(value);
    setUpdatesEnabled(true);
}

void QtProgressBar::setBar(CaptionProgressBar *bar)
{
    m_bar = bar;
    show();
}

void QtProgressBar::setValue(double value)
{
    m_value = value;
    show();
}

void QtProgressBar::setText(const QString &text)
{
    m_text = text;
    show();
}

void QtProgressBar::show()
{
    if (!m_bar)
        return;
    const double clamped = std::isnan(m_value) ? 0.0 : std::clamp(m_value, 0.0, 100.0);
    m_bar->setPosition(int(std::lround(clamped * kScale)));
    m_bar->setCaption(m_text);
}

} // namespace corvane
