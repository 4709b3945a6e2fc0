#include "platform/sys/DataPaths.h"
#include "platform/sys/DataPathsTestSeam.h"

#include "platform/sys/CFileLock.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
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

// A folder named by the environment, or empty: a path that is not absolute is ignored, as the
// desktop's base directory rules ask, since it would name another folder in each working folder.
std::string AbsoluteEnv(const char* name)
{
    const std::string value = Env(name);
    return value.starts_with('/') ? StripTrailingSlashes(value) : std::string();
}

// What tests put in place of the password database (DataPathsTestSeam.h).
std::optional<std::string>& PasswordHomeForTests()
{
    static std::optional<std::string> home;
    return home;
}

// The user's home folder in the password database, or empty where it names none or one that is not
// absolute.
std::string HomeOfUser()
{
    std::string home;
    if (PasswordHomeForTests()) {
        home = *PasswordHomeForTests();
    } else {
        std::vector<char> buffer(16384);
        passwd entry{};
        passwd* pFound = nullptr;
        if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &pFound) == 0 && pFound != nullptr &&
            pFound->pw_dir != nullptr)
            home = pFound->pw_dir;
    }
    return home.starts_with('/') ? StripTrailingSlashes(home) : std::string();
}

// $HOME, else the password database's home; empty where neither names an absolute folder.
std::string Home()
{
    const std::string home = AbsoluteEnv("HOME");
    return home.empty() ? HomeOfUser() : home;
}

// The program's folders, as the environment names them; empty where no home folder can be told.
struct Folders {
    std::string home, settings, data, state, oldCache;
};

// An absolute XDG_* folder, else the one under home; empty where there is neither.
std::string UnderHome(const std::string& home, const char* pszVariable, const char* pszElse)
{
    const std::string set = AbsoluteEnv(pszVariable);
    return !set.empty() ? set : home.empty() ? std::string() : home + pszElse;
}

// The program's folder in a base folder, or empty where there is no base: never a folder at the
// root of the file system.
std::string Within(const std::string& base, const char* pszLeaf)
{
    return base.empty() ? std::string() : base + pszLeaf;
}

Folders FromEnvironment()
{
    Folders folders;
    folders.home = Home();
    const std::string& home = folders.home;
    const std::string config = AbsoluteEnv("KP_CONFIG_HOME");
    folders.settings = !config.empty() ? config
                                       : Within(UnderHome(home, "XDG_CONFIG_HOME", "/.config"), "/KovraSoftware");
    const std::string data = AbsoluteEnv("KP_DATA_HOME");
    folders.data = !data.empty() ? data
                                 : Within(UnderHome(home, "XDG_DATA_HOME", "/.local/share"), "/KovraPlanetarium");
    folders.state = Within(UnderHome(home, "XDG_STATE_HOME", "/.local/state"), "/kovraplanetarium");
    folders.oldCache = Within(UnderHome(home, "XDG_CACHE_HOME", "/.cache"), "/kovraplanetarium");
    return folders;
}

// Set once, at the start, before any other thread runs; read only after that.
std::optional<Folders>& Named()
{
    static std::optional<Folders> named;
    return named;
}

Folders Current() { return Named() ? *Named() : FromEnvironment(); }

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

// A whole decimal number (no sign, no blanks), or -1.
long long WholeNumber(std::string_view text)
{
    long long value = -1;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size() && value >= 0 ? value : -1;
}

// This machine's name as the temporary files carry it ("unknown" when it has none: such files
// are never judged orphans, as their machine cannot be told).
std::string HostTag()
{
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0')
        return "unknown";
    return name;
}

// How long a temporary file must have lain untouched before it may count as an orphan: a process
// of the same number in another process namespace of a machine of the same name may still be
// writing it, but no writer pauses that long between its writes and its rename.
constexpr auto kOrphanAge = std::chrono::minutes(10);

// Removes the temporary files "<name>.tmp.HOST.PID.N" beside the target that writers killed before
// their rename left behind: those of this machine whose process is gone, untouched for a while. A
// process that lives on (or one of another user that we may not signal), another machine's file
// in a shared folder and a name of another form are left alone.
void RemoveOrphans(const std::string& folder, const std::string& name)
{
    const std::string prefix = name + ".tmp.";
    const std::string host = HostTag();
    if (host == "unknown")
        return;
    const auto now = std::filesystem::file_time_type::clock::now();
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        if (entry.compare(0, prefix.size(), prefix) != 0)
            continue;
        // Read from the end: the host name may hold dots itself.
        std::string_view rest = std::string_view(entry).substr(prefix.size());
        const std::size_t lastDot = rest.rfind('.');
        if (lastDot == std::string_view::npos || WholeNumber(rest.substr(lastDot + 1)) < 0)
            continue;
        rest = rest.substr(0, lastDot);
        const std::size_t pidDot = rest.rfind('.');
        if (pidDot == std::string_view::npos || rest.substr(0, pidDot) != host)
            continue;
        const long long pid = WholeNumber(rest.substr(pidDot + 1));
        if (pid <= 0 || pid > INT_MAX || pid == ::getpid())
            continue;
        std::error_code timeError;
        const auto written = std::filesystem::last_write_time(it->path(), timeError);
        if (timeError || now - written < kOrphanAge)
            continue;
        if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
            ::unlink(it->path().c_str());
    }
}

} // namespace

void NameProgramFolders()
{
    // Set where unset or not absolute, so that the toolkit's dialogs and the programs started name
    // the home the folders are in, and that a change of it later (the print dialog's) only ever
    // replaces a value, never moving the environment under another thread's reading.
    if (AbsoluteEnv("HOME").empty())
        if (const std::string home = HomeOfUser(); !home.empty())
            ::setenv("HOME", home.c_str(), 1);
    Named() = FromEnvironment();
}

void ForgetProgramFolders() { Named().reset(); }

void DataPathsTestSeam::SetPasswordHome(std::optional<std::string> home) { PasswordHomeForTests() = std::move(home); }

CString GetHomeFolder() { return CString(Current().home); }

CString GetSettingsFolder() { return CString(Current().settings); }

CString GetUserDataFolder() { return CString(Current().data); }

CString GetStateFolder() { return CString(Current().state); }

CString GetOldCacheFolder() { return CString(Current().oldCache); }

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
    if (folder.IsEmpty())
        return CString();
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

int OpenRegularFile(LPCTSTR lpszPath, std::string* pWhy)
{
    const auto fail = [pWhy](int error, const char* why) {
        if (pWhy)
            *pWhy = why ? why : std::strerror(error);
        errno = error;
        return -1;
    };
    if (!lpszPath || !*lpszPath)
        return fail(ENOENT, nullptr);
    // Without O_NONBLOCK a FIFO with no writer would hold the open for ever.
    const int fd = ::open(lpszPath, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return fail(errno, nullptr);
    struct stat st {};
    const int statError = ::fstat(fd, &st) == 0 ? 0 : errno;
    if (statError == 0 && S_ISREG(st.st_mode)) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        return fd;
    }
    ::close(fd);
    if (statError != 0)
        return fail(statError, nullptr);
    if (S_ISDIR(st.st_mode))
        return fail(EISDIR, "it is a folder, not a file");
    return fail(EINVAL, "it is not a regular file");
}

BOOL ReadRegularFile(LPCTSTR lpszPath, std::size_t nMaxBytes, std::string& out, std::string* pWhy)
{
    out.clear();
    const int fd = OpenRegularFile(lpszPath, pWhy);
    if (fd < 0)
        return FALSE;
    const auto fail = [&](int error, const char* why) {
        ::close(fd);
        out.clear();
        if (pWhy)
            *pWhy = why ? why : std::strerror(error);
        errno = error;
        return FALSE;
    };
    struct stat st {};
    if (::fstat(fd, &st) == 0 && static_cast<std::uintmax_t>(st.st_size) > nMaxBytes)
        return fail(EFBIG, "it is too large");
    out.resize(static_cast<std::size_t>(st.st_size));
    std::size_t total = 0;
    // One byte more than allowed tells a file that grew beyond the bound since fstat.
    for (;;) {
        if (total == out.size())
            out.resize(std::min(nMaxBytes + 1, std::max<std::size_t>(out.size() * 2, 4096)));
        if (total == out.size())
            break;
        const ssize_t n = ::read(fd, out.data() + total, out.size() - total);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fail(errno, nullptr);
        if (n == 0)
            break;
        total += static_cast<std::size_t>(n);
    }
    if (total > nMaxBytes)
        return fail(EFBIG, "it is too large");
    out.resize(total);
    ::close(fd);
    return TRUE;
}

BOOL ReadDataFile(LPCTSTR lpszPath, std::size_t nMaxBytes, std::string& out)
{
    std::string why;
    if (ReadRegularFile(lpszPath, nMaxBytes, out, &why))
        return TRUE;
    if (errno != ENOENT)
        std::fprintf(stderr, "KovraPlanetarium: cannot read %s: %s\n", lpszPath, why.c_str());
    return FALSE;
}

BOOL WriteFileAtomically(LPCTSTR lpszPath, const void* pData, std::size_t nBytes)
{
    if (!lpszPath || !*lpszPath || (!pData && nBytes > 0))
        return FALSE;
    const std::string target = lpszPath;
    const std::size_t slash = target.rfind('/');
    if (slash != std::string::npos && slash > 0 && !CreateFolders(target.substr(0, slash).c_str()))
        return FALSE;

    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
    RemoveOrphans(folder, slash == std::string::npos ? target : target.substr(slash + 1));

    static std::atomic<unsigned> counter{0};
    const std::string temp = target + ".tmp." + HostTag() + "." + std::to_string(::getpid()) + "." +
                             std::to_string(++counter);
    // Settings and downloaded data are the user's own: never readable or writable by others, even
    // where the file replaced (or a symbolic link's target) was.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return FALSE;
    const bool written = WriteAll(fd, static_cast<const char*>(pData), nBytes) && ::fsync(fd) == 0;
    int error = written ? 0 : errno;
    const bool closed = ::close(fd) == 0;
    if (written && !closed)
        error = errno;
    if (!written || !closed || std::rename(temp.c_str(), target.c_str()) != 0) {
        if (error == 0)
            error = errno;
        std::remove(temp.c_str());
        errno = error; // the caller may say why
        return FALSE;
    }
    // Make the rename itself durable.
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return TRUE;
}

BOOL WriteFileLocked(LPCTSTR lpszPath, std::string_view bytes)
{
    if (!lpszPath || !*lpszPath)
        return FALSE;
    const CFileLock lock(lpszPath);
    if (lock.TimedOut()) {
        errno = EWOULDBLOCK;
        return FALSE;
    }
    return WriteFileAtomically(lpszPath, bytes);
}
