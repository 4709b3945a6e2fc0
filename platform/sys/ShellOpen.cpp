#include "platform/sys/ShellOpen.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

std::mutex g_hookMutex;
std::function<void(const std::string&)> g_hook;

bool StartsWithNoCase(const std::string& s, const char* prefix)
{
    std::size_t i = 0;
    for (; prefix[i]; ++i) {
        if (i >= s.size() || std::tolower(static_cast<unsigned char>(s[i])) != prefix[i])
            return false;
    }
    return true;
}

// The openers still watched, by the address they were given. Never destroyed: a watcher may end
// after the program did.
struct Watched {
    std::mutex mutex;
    std::map<std::string, std::size_t> count;
};

Watched& WatchedOpeners()
{
    static Watched* s_pWatched = new Watched;
    return *s_pWatched;
}

// One opener of an address counted as watched while it lives.
class CWatchedOpener {
public:
    explicit CWatchedOpener(std::string strAddress) : m_strAddress(std::move(strAddress))
    {
        Watched& watched = WatchedOpeners();
        const std::lock_guard lock(watched.mutex);
        ++watched.count[m_strAddress];
    }
    ~CWatchedOpener()
    {
        Watched& watched = WatchedOpeners();
        const std::lock_guard lock(watched.mutex);
        if (--watched.count[m_strAddress] == 0)
            watched.count.erase(m_strAddress);
    }
    CWatchedOpener(const CWatchedOpener&) = delete;
    CWatchedOpener& operator=(const CWatchedOpener&) = delete;

private:
    std::string m_strAddress;
};

// Starts xdg-open with the address as its only argument; a thread of its own reaps it and tells
// fnEnded how it ended. Nobody waits for that thread: xdg-open may last as long as the browser.
// The opener counts as watched under strWatched until then.
bool Launch(const std::string& address, const std::string& strWatched, std::function<void(BOOL)> fnEnded)
{
    char program[] = "xdg-open";
    std::string argument = address;
    char* argv[] = {program, argument.data(), nullptr};
    auto pWatched = std::make_shared<CWatchedOpener>(strWatched);
    pid_t pid = 0;
    if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0)
        return false;
    try {
        std::thread([pid, fnEnded = std::move(fnEnded), pWatched]() mutable {
            int status = 0;
            pid_t reaped = 0;
            while ((reaped = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
            }
            // xdg-open exits 3 when no program handles the address and 4 when the one it started
            // failed. An end that could not be learnt (reaped elsewhere) counts as opened.
            const bool bFailed = reaped == pid && !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            if (fnEnded)
                fnEnded(bFailed ? FALSE : TRUE);
            pWatched.reset();
        }).detach();
    } catch (const std::system_error&) {
        // Without a thread the opener stays unreaped until the program ends, and its end goes untold.
    }
    return true;
}

// The address with every control character, and the backslash that would make that ambiguous,
// written as \xHH, so that a refused address cannot forge lines on a terminal or in a log.
std::string Printable(const std::string& address)
{
    std::string out;
    for (const char c : address) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F || c == '\\') {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", b);
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

std::string KeepMailFields(const std::string& address)
{
    const std::size_t question = address.find('?');
    if (question == std::string::npos)
        return address;
    static constexpr std::string_view kKept[] = {"subject", "cc", "body"};
    std::string kept = address.substr(0, question);
    char separator = '?';
    std::string_view query = std::string_view(address).substr(question + 1);
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view field = query.substr(0, amp);
        query.remove_prefix(amp == std::string_view::npos ? query.size() : amp + 1);
        const std::string_view name = field.substr(0, field.find('='));
        if (std::any_of(std::begin(kKept), std::end(kKept),
                        [&](std::string_view k) { return EqualsNoCase(name, k); })) {
            kept += separator;
            kept += field;
            separator = '&';
        }
    }
    return kept;
}

bool IsOpenableAddress(const std::string& address)
{
    for (char c : address) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F)
            return false;
    }
    if (StartsWithNoCase(address, "http://") || StartsWithNoCase(address, "https://"))
        return address.find_first_not_of(' ', address.find("//") + 2) != std::string::npos;
    return StartsWithNoCase(address, "mailto:");
}

HINSTANCE ShellExecute(HWND__*, LPCTSTR, LPCTSTR lpFile, LPCTSTR, LPCTSTR, INT)
{
    return ShellOpenAndWatch(lpFile, nullptr);
}

HINSTANCE ShellOpenAndWatch(LPCTSTR lpFile, std::function<void(BOOL bOpened)> fnEnded)
{
    const std::string given = lpFile ? lpFile : "";
    std::string address = given;
    if (!IsOpenableAddress(address)) {
        std::fprintf(stderr,
                     "KovraPlanetarium: refused to open \"%s\": only http, https and mailto addresses are opened\n",
                     Printable(address).c_str());
        return reinterpret_cast<HINSTANCE>(SE_ERR_ACCESSDENIED);
    }
    if (StartsWithNoCase(address, "mailto:"))
        address = KeepMailFields(address);
    std::function<void(const std::string&)> hook;
    {
        std::lock_guard lock(g_hookMutex);
        hook = g_hook;
    }
    if (hook) {
        hook(address);
    } else if (!Launch(address, given, std::move(fnEnded))) {
        std::fprintf(stderr, "KovraPlanetarium: could not start xdg-open for \"%s\"\n", Printable(address).c_str());
        return reinterpret_cast<HINSTANCE>(SE_ERR_NOASSOC);
    }
    return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(42));
}

std::size_t ShellOpenWatchersRunning(const std::string& address)
{
    Watched& watched = WatchedOpeners();
    const std::lock_guard lock(watched.mutex);
    if (!address.empty()) {
        const auto found = watched.count.find(address);
        return found != watched.count.end() ? found->second : 0;
    }
    std::size_t n = 0;
    for (const auto& [strAddress, nCount] : watched.count)
        n += nCount;
    return n;
}

void SetShellOpenHook(std::function<void(const std::string& address)> hook)
{
    std::lock_guard lock(g_hookMutex);
    g_hook = std::move(hook);
}

BOOL ShellExecuteEx(LPSHELLEXECUTEINFO lpExecInfo)
{
    constexpr DWORD kSize32 = 60;
    if (!lpExecInfo || (lpExecInfo->cbSize != sizeof(SHELLEXECUTEINFO) && lpExecInfo->cbSize != kSize32))
        return FALSE;
    lpExecInfo->hProcess = nullptr;
    lpExecInfo->hInstApp = ShellExecute(lpExecInfo->hwnd, lpExecInfo->lpVerb, lpExecInfo->lpFile,
                                        lpExecInfo->lpParameters, lpExecInfo->lpDirectory, lpExecInfo->nShow);
    return reinterpret_cast<INT_PTR>(lpExecInfo->hInstApp) > 32 ? TRUE : FALSE;
}
