#pragma once
// The extraction options as the run reads them from the controls, at the moment it needs them.
#include <QString>

namespace corvane {

class OptionSource
{
public:
    virtual ~OptionSource() = default;
    virtual bool option1() const = 0;   // find by text
    virtual bool option2() const = 0;   // find by line number
    virtual QString text10() const = 0; // search text
    virtual QString text3() const = 0;  // line number
    virtual QString text1() const = 0;  // A, lines above
    virtual QString text2() const = 0;  // B, lines below
    virtual int check1() const = 0;     // 1 includes the hit line
};

// The option controls that commands may also set (the sample command sets A, B and the text).
class OptionControls : public OptionSource
{
public:
    virtual void setText1(const QString &text) = 0;
    virtual void setText2(const QString &text) = 0;
    virtual void setText10(const QString &text) = 0;
};

// Plain values, for headless runs and tests.
struct PlainOptions : OptionControls
{
    bool findByText = true;
    QString find = QStringLiteral("two");
    QString line = QStringLiteral("3");
    QString above = QStringLiteral("1");
    QString below = QStringLiteral("0");
    int include = 1;

    bool option1() const override { return findByText; }
    bool option2() const override { return !findByText; }
    QString text10() const override { return find; }
    QString text3() const override { return line; }
    QString text1() const override { return above; }
    QString text2() const override { return below; }
    int check1() const override { return include; }
    void setText1(const QString &t) override { above = t; }
    void setText2(const QString &t) override { below = t; }
    void setText10(const QString &t) override { find = t; }
};

} // namespace corvane
