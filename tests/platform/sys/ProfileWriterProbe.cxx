// A program that writes values one by one through the process's settings store and ends by
// returning from main, saying nothing about values that may still be kept in memory.
// Arguments: the section, and how many values "k0".."k<n-1>" (each its own number) to write.
// Once they are written it says "written" on standard output and ends when a byte, or the end,
// comes on standard input: a test decides what the lock is like as the store gives its last try.

#include "platform/sys/CProfileStore.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    const int nCount = std::atoi(argv[2]);
    for (int i = 0; i < nCount; ++i)
        if (!AfxGetProfileStore().WriteProfileInt(argv[1], ("k" + std::to_string(i)).c_str(), i))
            return 1;
    std::fputs("written\n", stdout);
    std::fflush(stdout);
    char c = 0;
    while (::read(STDIN_FILENO, &c, 1) < 0 && errno == EINTR) {
    }
    return 0;
}
