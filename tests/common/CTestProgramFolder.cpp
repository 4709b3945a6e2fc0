#include "tests/common/CTestProgramFolder.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

// The folder goes where the caller keeps temporary files, so that a run under a sealed TMPDIR can
// see that nothing was left.
std::string CallersTempFolder()
{
    const char* tmp = std::getenv("TMPDIR");
    return tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp";
}

[[noreturn]] void Fail(const std::string& what, int nError)
{
    // Running on without a folder of our own would let the tests reach the user's files.
    std::fprintf(stderr, "test program: %s: %s\n", what.c_str(), std::strerror(nError));
    std::exit(1);
}

} // namespace

CTestProgramFolder::CTestProgramFolder()
{
    std::string pattern = CallersTempFolder() + "/kp_" + program_invocation_short_name + "_XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        Fail("cannot make a folder from " + pattern, errno);
    m_strPath = pattern;

    const std::string home = m_strPath + "/home";
    const struct {
        const char* pszName;
        std::string strPath;
    } folders[] = {
        {"HOME", home},
        {"XDG_CONFIG_HOME", home + "/.config"},
        {"XDG_DATA_HOME", home + "/.local/share"},
        {"XDG_CACHE_HOME", home + "/.cache"},
        {"XDG_STATE_HOME", home + "/.local/state"},
        {"KP_CONFIG_HOME", m_strPath + "/config"},
        {"KP_DATA_HOME", m_strPath + "/data"},
        {"TMPDIR", m_strPath + "/tmp"},
        {"TEST_TMPDIR", m_strPath + "/tmp"},
    };
    for (const auto& folder : folders) {
        std::error_code ec;
        std::filesystem::create_directories(folder.strPath, ec);
        if (ec)
            Fail("cannot make " + folder.strPath, ec.value());
        setenv(folder.pszName, folder.strPath.c_str(), 1);
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || runtime[0] == '\0') {
        // Qt wants a private runtime folder and makes one under the temporary folder otherwise.
        const std::string path = m_strPath + "/runtime";
        std::error_code ec;
        std::filesystem::create_directory(path, ec);
        std::filesystem::permissions(path, std::filesystem::perms::owner_all, ec);
        setenv("XDG_RUNTIME_DIR", path.c_str(), 1);
    }
}

CTestProgramFolder::~CTestProgramFolder()
{
    std::error_code ec;
    std::filesystem::remove_all(m_strPath, ec);
}
