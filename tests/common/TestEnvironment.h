#pragma once

#include <cstdlib>
#include <string>
#include <string_view>

/// Sets the folders the tests find their inputs in (the test mains call it first); a value the
/// caller set wins.
void KpSetTestEnvironment();

/// A file under the source tree, e.g. KpTestSourcePath("res/lang/kovraplanetarium.la").
inline std::string KpTestSourcePath(std::string_view relative)
{
    const char* root = std::getenv("KP_SOURCE_DIR");
    return std::string(root ? root : ".") + "/" + std::string(relative);
}

/// A file the build made into the program data folder, e.g. KpTestProgramDataPath("dsh.dat").
inline std::string KpTestProgramDataPath(std::string_view name)
{
    const char* folder = std::getenv("KP_PROGRAM_DATA");
    return std::string(folder ? folder : ".") + "/" + std::string(name);
}
