/*
 * Gives 20000 ms unless the variable holds a positive number.
 */
#include "TestWaits.h"

#include <QtGlobal>

int TestWaitMs()
{
    bool ok = false;
    const int configured = qEnvironmentVariableIntValue("ZARVO_TEST_WAIT_MS", &ok);
    return ok && configured > 0 ? configured : 20000;
}
