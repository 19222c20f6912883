/*
 * Wraps QTest's event-processing waits; LimitMs falls back to 20000 when the variable is unset,
 * unparsable, zero or negative.
 */
#include "TestWait.h"

#include <QTest>

int TestWait::LimitMs()
{
    bool ok = false;
    const int limit = qEnvironmentVariableIntValue("ZARVO_TEST_WAIT_MS", &ok);
    return ok && limit > 0 ? limit : 20000;
}

bool TestWait::Until(const std::function<bool()>& condition, int limitMs)
{
    return QTest::qWaitFor(condition, limitMs);
}

void TestWait::For(int ms)
{
    QTest::qWait(ms);
}
