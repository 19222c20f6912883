/*
 * Serves the stored sweep rows by scanning m_rows in order: key ranges include both ends, and a
 * missing key leaves the output untouched.
 */
#include "WaterfallPlotEx.h"

void WaterfallPlotEx::GetRowKeys(int from, int to, std::vector<int>* keys)
{
    if (!keys)
        return;
    keys->clear();
    for (const WaterfallRow& row : m_rows) {
        if (from <= row.key && row.key <= to)
            keys->push_back(row.key);
    }
}

void WaterfallPlotEx::GetRow(int key, std::vector<float>* levels)
{
    if (!levels)
        return;
    // Only the first row with the key counts.
    for (const WaterfallRow& row : m_rows) {
        if (row.key == key) {
            *levels = row.levels;
            return;
        }
    }
}
