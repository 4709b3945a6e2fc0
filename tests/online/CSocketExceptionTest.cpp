/*
 * Checks that a socket exception picks up the last socket error when it is constructed and writes
 * it, after the operation's name, into a buffer of limited size.
 */
#include "online/CSocketException.h"

#include "platform/sys/WinSock.h"

#include <gtest/gtest.h>

TEST(CSocketException, MessageFormats)
{
    struct Case {
        const char* name;
        const char* operation;
        int error;
        unsigned size;
        const char* expected;
    };
    // The size includes the terminator: 8 leaves room for the seven letters of "Connect", and 1
    // gives an empty string. Error 0 drops the number.
    const Case cases[] = {
        {"with error", "Connect", 10061, 100, "Connect Fehler #10061"},
        {"without error", "Send timeout", 0, 100, "Send timeout Fehler"},
        {"cut to size", "Connect", 10061, 8, "Connect"},
        {"size one", "Receive", 5, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WSASetLastError(c.error);
        CSocketException* e = new CSocketException(c.operation);
        EXPECT_EQ(e->m_nError, c.error);
        char text[100] = "untouched";
        UINT help = 77;
        EXPECT_TRUE(e->GetErrorMessage(text, c.size, &help));
        EXPECT_STREQ(text, c.expected);
        EXPECT_EQ(help, 77u);
        EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(CException)));
        // The exception lives on the heap and is freed through Delete, as MFC exceptions are.
        e->Delete();
    }
}
