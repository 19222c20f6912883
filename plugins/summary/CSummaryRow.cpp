#include "CSummaryRow.h"

namespace
{
// Serials start at 1 (0 means no row) and are never reused in a run.
int g_nNextSerial = 1;
}

CSummaryRow::CSummaryRow()
    : m_nSerial(g_nNextSerial++)
{
}
