#pragma once
// A list for the output targets, taken from the input: a flag byte (bit 0: the results list's
// shape, one column headed "Results" with every row checked), the column count, the checked
// bits of the rows, then the texts separated by 0x1E, headers first and then row by row.
#include "bench/fuzz/fuzzcheck.h"
#include "output/listsource.h"

#include <QStringList>
#include <vector>

namespace fuzz {

class FuzzList : public corvane::ListSource
{
public:
    explicit FuzzList(Input &in)
    {
        const std::uint8_t flags = in.byte();
        const bool results = flags & 1;
        m_columns = results ? 1 : 1 + in.byte() % 4;
        const std::uint8_t checked = results ? 0xFF : in.byte();
        QStringList texts;
        while (in.left() > 0)
            texts << QString::fromUtf8(in.field('\x1e'));
        for (int c = 0; c < m_columns; ++c)
            m_headers << (results ? QStringLiteral("Results") : texts.value(c));
        const qsizetype first = results ? 0 : m_columns;
        for (qsizetype at = first; at < texts.size(); at += m_columns) {
            QStringList row;
            for (int c = 0; c < m_columns; ++c)
                row << texts.value(at + c);
            m_rows.push_back(row);
            m_checked.push_back((checked >> (m_rows.size() % 8)) & 1);
        }
    }
    int columnCount() const override { return m_columns; }
    QString headerText(int column) const override { return m_headers.at(column - 1); }
    int rowCount() const override { return int(m_rows.size()); }
    QString cellText(int row, int column) const override
    {
        return m_rows.at(size_t(row - 1)).at(column - 1);
    }
    bool isChecked(int row) const override { return m_checked.at(size_t(row - 1)); }

private:
    int m_columns = 1;
    QStringList m_headers;
    std::vector<QStringList> m_rows;
    std::vector<bool> m_checked;
};

} // namespace fuzz
