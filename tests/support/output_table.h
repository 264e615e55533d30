#pragma once
// Test doubles for the output procedures: a list of any shape, and a progress bar that records
// every call it gets.
#include "output/listsource.h"
#include "platform/progress.h"
#include "platform/steps.h"

#include <QStringList>
#include <vector>

namespace corvane::test {

// A list with headers, rows of cells and a checked state per row.
class PlainTable : public ListSource
{
public:
    QStringList headers;
    std::vector<QStringList> cells;
    std::vector<bool> checked; // missing entries count as checked

    PlainTable(QStringList headerTexts, std::vector<QStringList> rows)
        : headers(std::move(headerTexts)), cells(std::move(rows))
    {
    }
    int columnCount() const override { return int(headers.size()); }
    QString headerText(int column) const override { return headers.at(column - 1); }
    int rowCount() const override { return int(cells.size()); }
    QString cellText(int row, int column) const override
    {
        if (row < 1 || row > rowCount() || column < 1 || column > cells[size_t(row - 1)].size())
            throw StepFailure(QStringLiteral("Index out of bounds"));
        return cells[size_t(row - 1)].at(column - 1);
    }
    bool isChecked(int row) const override
    {
        return size_t(row - 1) >= checked.size() || checked[size_t(row - 1)];
    }
};

// Every position and caption, in order ("value 0.08", "text Done."), and each kind alone.
class RecordingProgressBar : public PlainProgressBar
{
public:
    QStringList calls;
    QList<double> values;
    QStringList texts;
    void setValue(double value) override
    {
        PlainProgressBar::setValue(value);
        values << value;
        calls << QStringLiteral("value ") + QString::number(value, 'g', 10);
    }
    void setText(const QString &text) override
    {
        PlainProgressBar::setText(text);
        texts << text;
        calls << QStringLiteral("text ") + text;
    }
};

} // namespace corvane::test
