#pragma once
// The progress-bar seam: a position from 0 to 100 (fractions kept) and a caption.
#include <QString>

namespace corvane {

inline const QString kIdleProgressCaption = QStringLiteral("Progress Bar");

class ProgressBar
{
public:
    virtual ~ProgressBar() = default;
    virtual double value() const = 0;
    virtual void setValue(double value) = 0;
    virtual QString text() const = 0;
    virtual void setText(const QString &text) = 0;
};

// Headless bar: remembers what it was told.
class PlainProgressBar : public ProgressBar
{
public:
    double value() const override { return m_value; }
    void setValue(double value) override { m_value = value; }
    QString text() const override { return m_text; }
    void setText(const QString &text) override { m_text = text; }

private:
    double m_value = 0;
    QString m_text = kIdleProgressCaption;
};

} // namespace corvane
