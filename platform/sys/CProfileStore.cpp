#include "platform/sys/CProfileStore.h"

#include "platform/sys/CFileLock.h"
#include "platform/sys/DataPaths.h"
#include "platform/sys/ProfileFormat.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Fold(LPCTSTR name)
{
    CString s(name);
    s.MakeLower();
    return s.Str();
}

// What identifies one version of the file on disk.
struct FileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long mtimeNs = 0;
    bool operator==(const FileStamp&) const = default;
};

FileStamp Stamp(const std::string& path)
{
    struct stat st {};
    FileStamp s;
    if (::stat(path.c_str(), &st) == 0) {
        s.exists = true;
        s.device = st.st_dev;
        s.inode = st.st_ino;
        s.size = st.st_size;
        s.mtimeNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    }
    return s;
}

// No settings file of ours comes near this; a bigger one is damage, not to be read whole.
constexpr off_t kMaxFileBytes = 16 * 1024 * 1024;

} // namespace

struct CProfileStore::Impl {
    std::string fixedPath; // empty: follow the environment
    mutable std::mutex mutex;
    std::string loadedPath;
    FileStamp loadedStamp;
    bool loaded = false;
    bool damaged = false;
    bool failureReported = false;
    // A file that exists but could not be read: the run goes on with defaults and never writes it,
    // so that what it holds survives whatever made it unreadable.
    std::string refusedPath;
    std::string refusedWhy;
    ProfileData data;

    std::string CurrentPath() const { return fixedPath.empty() ? CProfileStore::DefaultFilePath().Str() : fixedPath; }

    bool Refused(const std::string& path) const { return !refusedPath.empty() && path == refusedPath; }

    // Re-reads the file when it is another file or has changed since it was read. Caller holds mutex.
    void Refresh(const std::string& path)
    {
        const FileStamp stamp = Stamp(path);
        if (loaded && path == loadedPath && stamp == loadedStamp)
            return;
        loaded = true;
        loadedPath = path;
        loadedStamp = stamp;
        damaged = false;
        data.clear();
        if (!stamp.exists || Refused(path))
            return;
        std::string text;
        std::string why;
        int errorLine = 0;
        if (!ReadRegularFile(path.c_str(), static_cast<std::size_t>(kMaxFileBytes), text, &why)) {
            if (errno == ENOENT)
                return; // replaced by nothing since the stat
            if (errno == EFBIG) {
                damaged = true;
                std::fprintf(stderr, "KovraPlanetarium: settings file %s is too large; reading it as empty\n",
                             path.c_str());
                return;
            }
            refusedPath = path;
            refusedWhy = why;
            std::fprintf(stderr,
                         "KovraPlanetarium: cannot read settings file %s: %s; running on the default settings and "
                         "leaving the file as it is\n",
                         path.c_str(), why.c_str());
            return;
        }
        if (ParseProfile(text, data, errorLine))
            return;
        damaged = true;
        std::fprintf(stderr, "KovraPlanetarium: settings file %s is damaged (line %d); reading it as empty\n",
                     path.c_str(), errorLine);
    }

    ProfileSection* FindSection(LPCTSTR section)
    {
        const std::string key = Fold(section);
        for (ProfileSection& s : data) {
            if (Fold(s.m_strName.c_str()) == key)
                return &s;
        }
        return nullptr;
    }

    ProfileEntry* FindEntry(LPCTSTR section, LPCTSTR entry)
    {
        ProfileSection* s = section && entry ? FindSection(section) : nullptr;
        if (!s)
            return nullptr;
        const std::string key = Fold(entry);
        for (ProfileEntry& e : s->m_entries) {
            if (Fold(e.m_strName.c_str()) == key)
                return &e;
        }
        return nullptr;
    }

    // The names keep the case of their first write.
    ProfileEntry& Ensure(LPCTSTR section, LPCTSTR entry)
    {
        ProfileSection* s = FindSection(section);
        if (!s) {
            data.push_back(ProfileSection{section, {}});
            s = &data.back();
        }
        if (ProfileEntry* e = FindEntry(section, entry))
            return *e;
        s->m_entries.push_back(ProfileEntry{entry, {}, false});
        return s->m_entries.back();
    }

    // Keeps the damaged file aside as "<file>.damaged" before it is replaced: a second name for
    // it when the file system allows, else a copy, so that even a huge one is not read whole.
    void KeepDamaged() const
    {
        const std::string aside = loadedPath + ".damaged";
        ::unlink(aside.c_str());
        if (::link(loadedPath.c_str(), aside.c_str()) == 0)
            return;
        std::error_code ec;
        std::filesystem::copy_file(loadedPath, aside, std::filesystem::copy_options::overwrite_existing, ec);
    }

    // Said once until a write succeeds again, so that a read-only folder does not flood the log.
    void ReportWriteFailure(const std::string& why)
    {
        if (!failureReported)
            std::fprintf(stderr, "KovraPlanetarium: cannot write settings file %s: %s\n", loadedPath.c_str(),
                         why.c_str());
        failureReported = true;
    }

    // Writes the whole store. Caller holds mutex.
    BOOL Save()
    {
        if (damaged && loadedStamp.exists)
            KeepDamaged();
        const std::string text = SerializeProfile(data);
        if (!WriteFileAtomically(loadedPath.c_str(), text)) {
            ReportWriteFailure(std::strerror(errno));
            return FALSE;
        }
        failureReported = false;
        damaged = false;
        loadedStamp = Stamp(loadedPath);
        return TRUE;
    }

    // One change of the file: under the lock beside it (so that a writer in another process cannot
    // slip in between), the file is read afresh, changed and replaced. The change returns whether it
    // changed anything. A write that fails leaves the values as the file still has them. The lock
    // is waited for without holding the mutex, so that reads (which need no lock: the file is
    // replaced atomically) never wait behind another process. Caller does not hold mutex.
    template <typename Change>
    BOOL Modify(Change&& change)
    {
        const std::string path = CurrentPath();
        {
            std::lock_guard guard(mutex);
            Refresh(path);
            if (Refused(path))
                return FALSE;
        }
        const CFileLock lock(path);
        std::lock_guard guard(mutex);
        loaded = false;
        Refresh(path);
        if (Refused(path))
            return FALSE;
        if (lock.TimedOut()) {
            ReportWriteFailure("another program keeps it locked");
            return FALSE;
        }
        ProfileData before = data;
        if (!change(data))
            return TRUE;
        if (Save())
            return TRUE;
        data = std::move(before);
        return FALSE;
    }

    BOOL Write(LPCTSTR section, LPCTSTR entry, std::string value, bool binary)
    {
        if (!section || !entry)
            return FALSE;
        return Modify([&](ProfileData&) {
            ProfileEntry& e = Ensure(section, entry);
            e.m_strValue = std::move(value);
            e.m_bBinary = binary;
            return true;
        });
    }
};

CProfileStore::CProfileStore() : m_pImpl(std::make_unique<Impl>()) {}

CProfileStore::CProfileStore(const std::string& strFilePath) : m_pImpl(std::make_unique<Impl>())
{
    m_pImpl->fixedPath = strFilePath;
}

CProfileStore::~CProfileStore() = default;

CString CProfileStore::DefaultFilePath()
{
    const char* configHome = std::getenv("KP_CONFIG_HOME");
    if (configHome && *configHome)
        return CString(std::string(configHome) + "/KovraPlanetarium.ini");
    std::string base;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if ((!home || !*home)) {
            const passwd* pw = getpwuid(getuid());
            home = pw && pw->pw_dir ? pw->pw_dir : "";
        }
        base = std::string(home) + "/.config";
    }
    return CString(base + "/KovraSoftware/KovraPlanetarium.ini");
}

UINT CProfileStore::GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault)
{
    std::lock_guard lock(m_pImpl->mutex);
    m_pImpl->Refresh(m_pImpl->CurrentPath());
    const ProfileEntry* e = m_pImpl->FindEntry(lpszSection, lpszEntry);
    if (!e || e->m_bBinary)
        return static_cast<UINT>(nDefault);
    CString text(e->m_strValue);
    text.Trim();
    const char* first = text;
    const char* last = first + text.GetLength();
    if (first != last && *first == '+')
        ++first;
    int value = 0;
    const auto [ptr, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || ptr == first)
        return static_cast<UINT>(nDefault);
    return static_cast<UINT>(value);
}

CString CProfileStore::GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault)
{
    std::lock_guard lock(m_pImpl->mutex);
    m_pImpl->Refresh(m_pImpl->CurrentPath());
    const ProfileEntry* e = m_pImpl->FindEntry(lpszSection, lpszEntry);
    if (!e || e->m_bBinary)
        return CString(lpszDefault);
    return CString(e->m_strValue);
}

BOOL CProfileStore::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue)
{
    return m_pImpl->Write(lpszSection, lpszEntry, std::to_string(nValue), false);
}

BOOL CProfileStore::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue)
{
    if (!lpszSection)
        return FALSE;
    if (lpszEntry && lpszValue)
        return m_pImpl->Write(lpszSection, lpszEntry, lpszValue, false);

    const std::string key = Fold(lpszSection);
    return m_pImpl->Modify([&](ProfileData& data) {
        for (auto it = data.begin(); it != data.end(); ++it) {
            if (Fold(it->m_strName.c_str()) != key)
                continue;
            if (!lpszEntry) {
                data.erase(it);
            } else {
                const std::string entryKey = Fold(lpszEntry);
                std::erase_if(it->m_entries,
                              [&](const ProfileEntry& e) { return Fold(e.m_strName.c_str()) == entryKey; });
            }
            return true;
        }
        return false; // nothing to remove
    });
}

BOOL CProfileStore::GetProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, std::vector<BYTE>& data)
{
    std::lock_guard lock(m_pImpl->mutex);
    m_pImpl->Refresh(m_pImpl->CurrentPath());
    const ProfileEntry* e = m_pImpl->FindEntry(lpszSection, lpszEntry);
    if (!e || !e->m_bBinary)
        return FALSE;
    data.assign(e->m_strValue.begin(), e->m_strValue.end());
    return TRUE;
}

BOOL CProfileStore::GetProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE* ppData, UINT* pBytes)
{
    if (!ppData || !pBytes)
        return FALSE;
    *ppData = nullptr;
    *pBytes = 0;
    std::vector<BYTE> data;
    if (!GetProfileBinary(lpszSection, lpszEntry, data))
        return FALSE;
    *ppData = new BYTE[data.empty() ? 1 : data.size()];
    std::copy(data.begin(), data.end(), *ppData);
    *pBytes = static_cast<UINT>(data.size());
    return TRUE;
}

BOOL CProfileStore::WriteProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, const BYTE* pData, UINT nBytes)
{
    if (!pData && nBytes > 0)
        return FALSE;
    std::string bytes = nBytes > 0 ? std::string(reinterpret_cast<const char*>(pData), nBytes) : std::string();
    return m_pImpl->Write(lpszSection, lpszEntry, std::move(bytes), true);
}

CString CProfileStore::GetFilePath() const
{
    std::lock_guard lock(m_pImpl->mutex);
    return CString(m_pImpl->CurrentPath());
}

BOOL CProfileStore::IsDamaged() const
{
    std::lock_guard lock(m_pImpl->mutex);
    const_cast<Impl&>(*m_pImpl).Refresh(m_pImpl->CurrentPath());
    return m_pImpl->damaged;
}

CString CProfileStore::GetReadError() const
{
    std::lock_guard lock(m_pImpl->mutex);
    const std::string path = m_pImpl->CurrentPath();
    const_cast<Impl&>(*m_pImpl).Refresh(path);
    return CString(m_pImpl->Refused(path) ? m_pImpl->refusedWhy : std::string());
}

CProfileStore& AfxGetProfileStore()
{
    static CProfileStore store;
    return store;
}
