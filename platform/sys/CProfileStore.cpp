#include "platform/sys/CProfileStore.h"
#include "platform/sys/CProfileStoreTestSeam.h"

#include "platform/sys/CFileLock.h"
#include "platform/sys/DataPaths.h"
#include "platform/sys/ProfileChange.h"
#include "platform/sys/ProfileFormat.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace {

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

// A change not yet in the file, and the thread whose open batch still holds it back.
struct KeptChange {
    ProfileChange m_change;
    std::thread::id m_batch; // none: ready to be written
};

// What became of an attempt to write the ready changes.
enum class FlushResult { Written, Kept, Failed, OtherThread };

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
    ProfileData fileData; // the file as last read
    ProfileData data;     // what this process sees: the file with every kept change made
    std::vector<KeptChange> kept;
    // What this process last read or wrote of each entry (nothing: that it was missing), keyed by
    // ProfileKey. A write that leaves an entry so is no change of the user's, and must not undo
    // what another program wrote since.
    std::map<std::string, std::optional<ProfileEntry>> seen;
    std::map<std::thread::id, int> batchDepth;
    bool flushing = false; // a thread is writing the file; it takes every ready change along
    bool lockBusy = false; // another process held the lock at the last try: do not wait again
    std::function<void(const std::string&)> lossNotice;
    std::string lossLine; // what lossNotice was last told
    std::function<void(const CProfileStoreTestSeam::LockTry&)> lockTryNotice;
    std::function<void()> fileLookNotice;

    std::string CurrentPath() const { return fixedPath.empty() ? CProfileStore::DefaultFilePath().Str() : fixedPath; }

    bool Refused(const std::string& path) const { return !refusedPath.empty() && path == refusedPath; }

    bool HasReady() const
    {
        return std::any_of(kept.begin(), kept.end(),
                           [](const KeptChange& k) { return k.m_batch == std::thread::id(); });
    }

    void Rebuild()
    {
        data = fileData;
        for (const KeptChange& k : kept)
            ApplyProfileChange(data, k.m_change);
    }

    // Re-reads the file when it is another file or has changed since it was read, and makes the
    // kept changes on what it holds now. Changes kept for another file (the environment moved the
    // settings elsewhere) are dropped with it. Caller holds mutex.
    void Refresh(const std::string& path)
    {
        if (fileLookNotice)
            fileLookNotice();
        const FileStamp stamp = Stamp(path);
        if (loaded && path == loadedPath && stamp == loadedStamp)
            return;
        if (!loadedPath.empty() && path != loadedPath) {
            kept.clear();
            seen.clear();
            lockBusy = false;
        }
        loaded = true;
        loadedPath = path;
        loadedStamp = stamp;
        ReadFile(path, stamp);
        Rebuild();
    }

    void ReadFile(const std::string& path, const FileStamp& stamp)
    {
        damaged = false;
        fileData.clear();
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
        if (ParseProfile(text, fileData, errorLine))
            return;
        damaged = true;
        std::fprintf(stderr, "KovraPlanetarium: settings file %s is damaged (line %d); reading it as empty\n",
                     path.c_str(), errorLine);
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

    // Replaces the file with the given values. Caller holds mutex.
    bool Save(const ProfileData& values)
    {
        if (damaged && loadedStamp.exists)
            KeepDamaged();
        if (!WriteFileAtomically(loadedPath.c_str(), SerializeProfile(values))) {
            ReportWriteFailure(std::strerror(errno));
            return false;
        }
        failureReported = false;
        damaged = false;
        fileData = values;
        loadedStamp = Stamp(loadedPath);
        return true;
    }

    void DropReady()
    {
        std::erase_if(kept, [](const KeptChange& k) { return k.m_batch == std::thread::id(); });
    }

    // Writes every ready change in one change of the file: under the lock beside it (so that a
    // writer in another process cannot slip in between) the file is read afresh, changed and
    // replaced. The lock is waited for without holding the mutex, so that reads never wait behind
    // another process; while one thread waits and writes, the others leave their ready changes to
    // it instead of waiting their turn. With bFollowBusy, a lock found held at the last try is
    // only tried, not waited for. Changes that a failed write could not store are dropped, as the
    // values stay what the file holds. Caller does not hold mutex.
    FlushResult Flush(std::chrono::milliseconds wait, bool bFollowBusy)
    {
        const std::string path = CurrentPath();
        std::function<void(const CProfileStoreTestSeam::LockTry&)> notice;
        {
            std::lock_guard guard(mutex);
            // With nothing kept (as at each of the message loop's retries while the program idles)
            // the file is not even looked at; else it is, as the environment may have moved it.
            if (!HasReady())
                return FlushResult::Written;
            Refresh(path);
            if (!HasReady())
                return FlushResult::Written;
            if (path.empty()) {
                // No settings folder (no home folder): the values last for the run alone.
                for (const KeptChange& k : kept)
                    if (k.m_batch == std::thread::id())
                        ApplyProfileChange(fileData, k.m_change);
                DropReady();
                Rebuild();
                return FlushResult::Written;
            }
            if (flushing)
                return FlushResult::OtherThread;
            flushing = true;
            if (bFollowBusy && lockBusy)
                wait = std::chrono::milliseconds(0);
            notice = lockTryNotice;
        }
        const CFileLock lock(path, wait);
        if (notice)
            notice(CProfileStoreTestSeam::LockTry{wait, lock.TimedOut()});
        std::lock_guard guard(mutex);
        flushing = false;
        if (lock.TimedOut()) {
            if (!lockBusy)
                std::fprintf(stderr,
                             "KovraPlanetarium: settings file %s is locked by another program; the changes are kept "
                             "and written once it is free\n",
                             path.c_str());
            lockBusy = true;
            NoteLoss();
            return FlushResult::Kept;
        }
        lockBusy = false;
        loaded = false;
        Refresh(path);
        if (Refused(path)) {
            DropReady();
            Rebuild();
            seen.clear();
            NoteLoss();
            return FlushResult::Failed;
        }
        ProfileData next = fileData;
        bool changed = false;
        for (const KeptChange& k : kept)
            if (k.m_batch == std::thread::id())
                changed = ApplyProfileChange(next, k.m_change) || changed;
        const bool saved = !changed || Save(next);
        DropReady();
        Rebuild();
        if (!saved)
            seen.clear(); // the values fell back to the file's
        NoteLoss();
        return saved ? FlushResult::Written : FlushResult::Failed;
    }

    BOOL Write(ProfileChange change)
    {
        const std::string path = CurrentPath();
        bool inBatch = false;
        {
            std::lock_guard guard(mutex);
            Refresh(path);
            if (Refused(path))
                return FALSE;
            NoteWrite(change);
            ApplyProfileChange(data, change);
            const std::thread::id self = std::this_thread::get_id();
            inBatch = batchDepth.contains(self);
            kept.push_back(KeptChange{std::move(change), inBatch ? self : std::thread::id()});
        }
        if (inBatch)
            return TRUE;
        return Flush(CProfileStore::kLockWait, true) == FlushResult::Failed ? FALSE : TRUE;
    }

    // The line that names the ready changes as lost. Caller holds mutex.
    std::string LossLine() const
    {
        std::string names;
        std::set<std::string> named;
        for (const KeptChange& k : kept) {
            if (k.m_batch != std::thread::id())
                continue;
            const ProfileChange& c = k.m_change;
            const bool whole = c.m_kind == ProfileChange::Kind::RemoveSection;
            const std::string entry = whole ? std::string() : c.m_strEntry;
            if (named.insert(ProfileKey(c.m_strSection, entry)).second)
                names += (names.empty() ? "" : ", ") + (whole ? c.m_strSection : c.m_strSection + "/" + entry);
        }
        return "KovraPlanetarium: cannot write settings file " + loadedPath +
               ": another program keeps it locked; the changes of this run are lost: " + names + "\n";
    }

    // Tells lossNotice what would be lost now, when that changed. Caller holds mutex.
    void NoteLoss()
    {
        std::string line = lockBusy && HasReady() ? LossLine() : std::string();
        if (line == lossLine)
            return;
        lossLine = std::move(line);
        if (lossNotice)
            lossNotice(lossLine);
    }

    // Forgets the ready changes, naming them on stderr. Caller holds mutex.
    void LoseReady()
    {
        std::fputs(LossLine().c_str(), stderr);
        DropReady();
        Rebuild();
        seen.clear();
        NoteLoss();
    }

    const ProfileEntry* Find(LPCTSTR section, LPCTSTR entry)
    {
        Refresh(CurrentPath());
        const ProfileEntry* found = FindProfileEntry(data, section, entry);
        if (section && entry)
            seen[ProfileKey(section, entry)] = found ? std::optional<ProfileEntry>(*found) : std::nullopt;
        return found;
    }

    // Marks a change that leaves its entry as this process last saw it, then takes its result as
    // what this process saw. Caller holds mutex.
    void NoteWrite(ProfileChange& change)
    {
        const std::string key = ProfileKey(change.m_strSection, change.m_strEntry);
        if (change.m_kind == ProfileChange::Kind::RemoveSection) {
            const std::string prefix = ProfileKey(change.m_strSection, {});
            for (auto it = seen.lower_bound(prefix); it != seen.end() && it->first.starts_with(prefix); ++it)
                it->second.reset();
            return;
        }
        ProfileData before;
        if (const auto it = seen.find(key); it != seen.end()) {
            if (it->second)
                before.push_back(ProfileSection{change.m_strSection, {*it->second}});
        } else if (const ProfileEntry* e = FindProfileEntry(data, change.m_strSection.c_str(),
                                                            change.m_strEntry.c_str())) {
            before.push_back(ProfileSection{change.m_strSection, {*e}});
        }
        change.m_bAsSeen = HoldsProfileChange(before, change);
        if (change.m_kind == ProfileChange::Kind::Set)
            seen[key] = ProfileEntry{change.m_strEntry, change.m_strValue, change.m_bBinary};
        else
            seen[key].reset();
    }
};

CProfileStore::CProfileStore() : m_pImpl(std::make_unique<Impl>()) {}

CProfileStore::CProfileStore(const std::string& strFilePath) : m_pImpl(std::make_unique<Impl>())
{
    m_pImpl->fixedPath = strFilePath;
}

CProfileStore::~CProfileStore()
{
    // However the run ends (the end of main, exit()), values still kept get their last try here.
    if (HasPendingWrites())
        WriteKeptAtEnd(kEndWait);
}

CString CProfileStore::DefaultFilePath()
{
    // Named at the start: read on any thread, while the print dialog may change HOME for a moment.
    const CString folder = GetSettingsFolder();
    return folder.IsEmpty() ? folder : folder + "/KovraPlanetarium.ini";
}

UINT CProfileStore::GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault)
{
    std::lock_guard lock(m_pImpl->mutex);
    const ProfileEntry* e = m_pImpl->Find(lpszSection, lpszEntry);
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
    const ProfileEntry* e = m_pImpl->Find(lpszSection, lpszEntry);
    if (!e || e->m_bBinary)
        return CString(lpszDefault);
    return CString(e->m_strValue);
}

BOOL CProfileStore::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue)
{
    if (!lpszSection || !lpszEntry)
        return FALSE;
    return m_pImpl->Write({ProfileChange::Kind::Set, lpszSection, lpszEntry, std::to_string(nValue), false});
}

BOOL CProfileStore::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue)
{
    if (!lpszSection)
        return FALSE;
    if (!lpszEntry)
        return m_pImpl->Write({ProfileChange::Kind::RemoveSection, lpszSection, {}, {}, false});
    if (!lpszValue)
        return m_pImpl->Write({ProfileChange::Kind::RemoveEntry, lpszSection, lpszEntry, {}, false});
    return m_pImpl->Write({ProfileChange::Kind::Set, lpszSection, lpszEntry, lpszValue, false});
}

BOOL CProfileStore::GetProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, std::vector<BYTE>& data)
{
    std::lock_guard lock(m_pImpl->mutex);
    const ProfileEntry* e = m_pImpl->Find(lpszSection, lpszEntry);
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
    if (!lpszSection || !lpszEntry)
        return FALSE;
    std::string bytes = nBytes > 0 ? std::string(reinterpret_cast<const char*>(pData), nBytes) : std::string();
    return m_pImpl->Write({ProfileChange::Kind::Set, lpszSection, lpszEntry, std::move(bytes), true});
}

BOOL CProfileStore::HasPendingWrites() const
{
    std::lock_guard lock(m_pImpl->mutex);
    return m_pImpl->HasReady() ? TRUE : FALSE;
}

BOOL CProfileStore::WritePending(std::chrono::milliseconds wait)
{
    return m_pImpl->Flush(wait, false) == FlushResult::Kept ? FALSE : TRUE;
}

BOOL CProfileStore::WriteKeptAtEnd(std::chrono::milliseconds wait)
{
    if (WritePending(wait))
        return TRUE;
    std::lock_guard lock(m_pImpl->mutex);
    m_pImpl->LoseReady();
    return FALSE;
}

void CProfileStore::BeginBatch()
{
    std::lock_guard lock(m_pImpl->mutex);
    ++m_pImpl->batchDepth[std::this_thread::get_id()];
}

void CProfileStore::EndBatch()
{
    const std::thread::id self = std::this_thread::get_id();
    {
        std::lock_guard lock(m_pImpl->mutex);
        const auto it = m_pImpl->batchDepth.find(self);
        if (it == m_pImpl->batchDepth.end() || --it->second > 0)
            return;
        m_pImpl->batchDepth.erase(it);
        for (KeptChange& k : m_pImpl->kept)
            if (k.m_batch == self)
                k.m_batch = std::thread::id();
    }
    m_pImpl->Flush(kLockWait, true);
}

void CProfileStore::SetLossNotice(std::function<void(const std::string& strLine)> fnNotice)
{
    std::lock_guard lock(m_pImpl->mutex);
    m_pImpl->lossNotice = std::move(fnNotice);
    m_pImpl->lossLine.clear();
    m_pImpl->NoteLoss();
}

void CProfileStoreTestSeam::SetLockTryNotice(CProfileStore& store, std::function<void(const LockTry& lockTry)> fnNotice)
{
    std::lock_guard lock(store.m_pImpl->mutex);
    store.m_pImpl->lockTryNotice = std::move(fnNotice);
}

void CProfileStoreTestSeam::SetFileLookNotice(CProfileStore& store, std::function<void()> fnNotice)
{
    std::lock_guard lock(store.m_pImpl->mutex);
    store.m_pImpl->fileLookNotice = std::move(fnNotice);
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
