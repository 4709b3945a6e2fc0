/*
 * Sets two input folders from macros; the 0 keeps existing values.
 */
#include "tests/common/TestEnvironment.h"

void KpSetTestEnvironment()
{
    setenv("KP_SOURCE_DIR", KP_TEST_SOURCE_DIR, 0);
    setenv("KP_PROGRAM_DATA", KP_TEST_PROGRAM_DATA, 0);
}
