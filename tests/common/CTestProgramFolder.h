#pragma once

#include <string>

/// A folder of the test program's own, made when the program starts and removed with everything in
/// it at the end. HOME, XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME, XDG_STATE_HOME,
/// KP_CONFIG_HOME, KP_DATA_HOME, TMPDIR and TEST_TMPDIR point into it, whatever the caller set, so
/// that no test reads or writes the user's own settings and files, and none leaves a file behind
/// where another user's run would meet it. XDG_RUNTIME_DIR keeps the caller's value (a session's
/// bus lives there) and else points into the folder too. The test mains hold one for their lifetime.
class CTestProgramFolder {
public:
    CTestProgramFolder();
    ~CTestProgramFolder();
    CTestProgramFolder(const CTestProgramFolder&) = delete;
    CTestProgramFolder& operator=(const CTestProgramFolder&) = delete;

    const std::string& Path() const { return m_strPath; }

private:
    std::string m_strPath;
};
