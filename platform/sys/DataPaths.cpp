#include "platform/sys/DataPaths.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A set, non-empty environment value, or empty.
std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value ? std::string(value) : std::string();
}

std::string StripTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string HomeFolder()
{
    std::string home = Env("HOME");
    if (home.empty()) {
        if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir)
            home = pw->pw_dir;
    }
    return StripTrailingSlashes(home);
}

bool IsFolder(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string Join(const CString& folder, LPCTSTR name)
{
    std::string path = folder.Str();
    path += '/';
    if (name)
        path += name;
    return path;
}

bool WriteAll(int fd, const char* p, std::size_t n)
{
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

} // namespace

CString GetUserDataFolder()
{
    if (std::string dir = Env("KP_DATA_HOME"); !dir.empty())
        return CString(StripTrailingSlashes(dir));
    std::string base = Env("XDG_DATA_HOME");
    if (base.empty() || base[0] != '/')
        base = HomeFolder() + "/.local/share";
    return CString(StripTrailingSlashes(base) + "/KovraPlanetarium");
}

CString GetExecutableFolder()
{
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return CString(".");
    std::string path(buffer, static_cast<std::size_t>(n));
    const std::size_t slash = path.rfind('/');
    return CString(slash == 0 ? std::string("/") : path.substr(0, slash));
}

CString GetProgramDataFolder()
{
    if (std::string dir = Env("KP_PROGRAM_DATA"); !dir.empty())
        return CString(StripTrailingSlashes(dir));
    const std::string exe = GetExecutableFolder().Str();
    if (IsFolder(exe + "/data"))
        return CString(exe + "/data");
    return CString(exe + "/../share/kovraplanetarium");
}

CString GetUserDataPath(LPCTSTR lpszFileName)
{
    const CString folder = GetUserDataFolder();
    CreateFolders(folder);
    return CString(Join(folder, lpszFileName));
}

CString GetProgramDataPath(LPCTSTR lpszFileName) { return CString(Join(GetProgramDataFolder(), lpszFileName)); }

BOOL CreateFolders(LPCTSTR lpszPath)
{
    if (!lpszPath || !*lpszPath)
        return FALSE;
    const std::string path = lpszPath;
    for (std::size_t pos = 1; pos <= path.size(); ++pos) {
        if (pos == path.size() || path[pos] == '/') {
            const std::string part = path.substr(0, pos);
            if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
                return FALSE;
        }
    }
    return IsFolder(path);
}

BOOL WriteFileAtomically(LPCTSTR lpszPath, const void* pData, std::size_t nBytes)
{
    if (!lpszPath || !*lpszPath || (!pData && nBytes > 0))
        return FALSE;
    const std::string target = lpszPath;
    const std::size_t slash = target.rfind('/');
    if (slash != std::string::npos && slash > 0 && !CreateFolders(target.substr(0, slash).c_str()))
        return FALSE;

    static std::atomic<unsigned> counter{0};
    const std::string temp = target + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(++counter);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return FALSE;
    // A file that exists keeps its permissions.
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0)
        ::fchmod(fd, st.st_mode & 07777);
    const bool written = WriteAll(fd, static_cast<const char*>(pData), nBytes) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || std::rename(temp.c_str(), target.c_str()) != 0) {
        std::remove(temp.c_str());
        return FALSE;
    }
    // Make the rename itself durable.
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return TRUE;
}
