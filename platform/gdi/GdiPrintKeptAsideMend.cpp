// The mend of prints written in place that were stopped (killed, a crash, a power cut) before they
// were done: the old content goes back only into the very file the print wrote, where it still
// holds what the print (or a put-back that was stopped in turn) left there; a file that cannot be
// reached now keeps its record and copy for later; anything else is left alone and its copy named.
// A file a print made at or beside the user's name and could not give up before its process ended
// is removed where it is surely that print's (RemoveMade).

#include "platform/gdi/GdiApi.h"
#include "platform/gdi/private/GdiPrintKeptAside.h"
#include "platform/gdi/private/GdiPrivate.h"

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kpgdi::aside;

namespace {

enum class Mend { Done, PutBack, Changed, CannotTell, Unreachable, Failed };

// What a record left for the user to be told of says.
struct ToTell {
    char state;
    KpKeptWhy why;
};
constexpr ToTell kToTell[] = {{'c', KpKeptWhy::Changed}, {'t', KpKeptWhy::CannotTell}, {'r', KpKeptWhy::PutBack}};

const ToTell* ToTellOf(char state)
{
    const auto* pRow = std::ranges::find(kToTell, state, &ToTell::state);
    return pRow != std::end(kToTell) ? pRow : nullptr;
}

// Why a recorded file could not be opened: only a name that now leads elsewhere (a link, a
// folder) or a file removed from a folder still there, on its own file system, is no longer it;
// anything else (its folder or mount absent, a share away, a disk failing, a folder closed on the
// way) says it cannot be reached now.
Mend WhyNotOpened(const Record& record, int error)
{
    if (error == ELOOP || error == EISDIR)
        return Mend::Changed;
    if (error != ENOENT)
        return Mend::Unreachable;
    const std::string folder = record.path.substr(0, std::max<std::size_t>(record.path.rfind('/'), 1));
    struct stat st {};
    return ::stat(folder.c_str(), &st) == 0 && st.st_dev == record.identity.device ? Mend::Changed
                                                                                    : Mend::Unreachable;
}

// How much of the page a file that tells neither birth time nor generation must hold to be known
// by it, on any device: more than the start every page of the program shares (the PDF's header
// and first objects); a file holding less could be any.
constexpr off_t kKnownByStart = 16 * 1024;

// Whether the file holds what the print (or a put-back stopped in turn) left: a start of the page,
// or of the old content where the put-back was stopped; at least nLeast bytes of it.
bool HoldsWhatThePrintLeft(int target, const Record& record, int old, int page, off_t nLeast)
{
    struct stat st {};
    return ::fstat(target, &st) == 0 && st.st_size >= nLeast &&
           (SameBytes(target, page, true) || (record.state == 'p' && SameBytes(target, old, true)));
}

// Puts the old content back into the file a stopped print wrote in place, where it is surely that
// file and still holds what the print left: the old content itself, the whole page, a start of
// the page, or, where the put-back was stopped, a start of the old content. The file is known by
// its inode and its birth time or generation, whatever its device number now; where the file and
// the record do not both tell one of them (the record the previous version's, a file system that
// tells neither), by what it holds alone, on any device: an empty file, which any could be, is
// left alone, and any other must hold more of the page than any page's start.
Mend MendOne(int folder, const std::string& stem, const Record& record, int old, int page)
{
    CFileDescriptor target(::open(record.path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!target.Valid())
        return WhyNotOpened(record, errno);
    struct stat st {};
    if (::fstat(target.Get(), &st) != 0)
        return Mend::Unreachable;
    if (!S_ISREG(st.st_mode))
        return Mend::Changed;
    const Sameness same = Compare(record.identity, IdentityOf(target.Get()));
    if (same == Sameness::Another)
        return Mend::Changed;
    if (same == Sameness::CannotTell && st.st_size == 0)
        return Mend::CannotTell;
    // A put-back that ended before its record said so was done, and is told.
    if (SameBytes(target.Get(), old, false))
        return record.state == 'p' ? Mend::PutBack : Mend::Done;
    if (SameBytes(target.Get(), page, false))
        return Mend::Done;
    const bool bByContent = same == Sameness::CannotTell;
    if (!HoldsWhatThePrintLeft(target.Get(), record, old, page, bByContent ? kKnownByStart : 0))
        return bByContent ? Mend::CannotTell : Mend::Changed;
    if (!PutBack(folder, stem, record, target.Get(), old))
        return Mend::Failed;
    GiveBackWhatWritesDrop(target.Get(), record.mode, nullptr);
    return Mend::PutBack;
}

// Whether the file ends as a whole page does: a print killed once its page was whole at the name.
bool EndsWhole(int fd)
{
    constexpr std::string_view kEnd = "%%EOF";
    struct stat st {};
    char tail[32] = {};
    const off_t from = ::fstat(fd, &st) == 0 ? std::max<off_t>(st.st_size - off_t(sizeof tail), 0) : 0;
    const ssize_t n = ::pread(fd, tail, sizeof tail, from);
    return n > 0 && std::string_view(tail, std::size_t(n)).find(kEnd) != std::string_view::npos;
}

// What a print made at or beside the user's name and could not give up before its process ended
// (its thread held by a share that stopped answering): the hidden page beside a replaced file,
// under a name of this program's own, goes; a new file, at a name the user did not have, goes
// only where it is surely the one the print made (its inode and birth time or generation, as
// recorded once made) and does not hold the whole page, which stays. One that cannot be told for
// it is left (CannotTell), and so is a file surely another (Changed). A file that cannot be
// reached now keeps its record for a later start.
Mend RemoveMade(const Record& record)
{
    const std::size_t slash = record.path.rfind('/');
    const std::string leaf = record.path.substr(slash + 1);
    const CFileDescriptor folder(::open(record.path.substr(0, std::max<std::size_t>(slash, 1)).c_str(),
                                        O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC));
    if (!folder.Valid())
        return Mend::Unreachable;
    const CFileDescriptor made(::openat(folder.Get(), leaf.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!made.Valid())
        return errno == ENOENT || errno == ELOOP ? Mend::Done : Mend::Unreachable;
    struct stat st {};
    if (::fstat(made.Get(), &st) != 0)
        return Mend::Unreachable;
    const Sameness same = Compare(record.identity, IdentityOf(made.Get()));
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || same == Sameness::Another ||
        (record.identity.inode != 0 && record.identity.inode != st.st_ino))
        return Mend::Changed;
    const bool bHidden = leaf.find(kPageMark) != std::string::npos;
    if (!bHidden && same != Sameness::Same)
        return Mend::CannotTell;
    if (!bHidden && EndsWhole(made.Get()))
        return Mend::Done;
    struct stat named {};
    if (::fstatat(folder.Get(), leaf.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == st.st_dev &&
        named.st_ino == st.st_ino)
        ::unlinkat(folder.Get(), leaf.c_str(), 0);
    return Mend::Done;
}

// A file of this user's that no print holds: locked here, so that no other mend takes it meanwhile.
CFileDescriptor TakeIfLeft(int folder, const std::string& name)
{
    CFileDescriptor fd(::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (!fd.Valid())
        return fd;
    if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        errno = EPERM;
        return CFileDescriptor();
    }
    return ::flock(fd.Get(), LOCK_EX | LOCK_NB) == 0 ? std::move(fd) : CFileDescriptor();
}

// Whether the record is of the file only stands for: its inode, and its device or, where the
// device came back under another number, its path.
bool RecordOf(const Record& what, const struct stat& only)
{
    if (what.identity.inode != only.st_ino)
        return false;
    struct stat st {};
    return what.identity.device == only.st_dev ||
           (::stat(what.path.c_str(), &st) == 0 && st.st_dev == only.st_dev && st.st_ino == only.st_ino);
}

void DropStem(int folder, const std::string& stem, const std::string& kept)
{
    for (std::string_view end : {".record", ".record-new", ".old", ".page"})
        Unlink(folder, stem, end);
    if (!kept.empty())
        ::unlinkat(folder, kept.c_str(), 0);
}

// Mends the stopped prints whose copies folder (named name) holds; adds what the user is told.
void MendFolder(const std::string& name, int folder, const struct stat* pOnly, std::vector<KpKeptCopy>& told)
{
    // Only shown names: a page under a hidden one may be a print's that has not locked it yet.
    std::set<std::string> stems;
    if (DIR* pDir = ::fdopendir(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC))) {
        while (const dirent* pEntry = ::readdir(pDir)) {
            const std::string entry(pEntry->d_name);
            if (entry.starts_with(kStemMark))
                stems.insert(entry.substr(0, entry.find('.')));
        }
        ::closedir(pDir);
    }
    for (const std::string& stem : stems) {
        // A print that still lives holds its page locked from before its name shows; one that
        // ends removes its page last. Copies without a page are left by no living print.
        const CFileDescriptor page = TakeIfLeft(folder, stem + ".page");
        if (!page.Valid() && errno != ENOENT)
            continue;
        const CFileDescriptor record(::openat(folder, (stem + ".record").c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        Record what;
        const bool bRead = record.Valid() && ReadRecord(record.Get(), what);
        // The old content under its first name, or under the one it took once told of.
        const std::string kept = bRead ? KeptName(stem, what.path) : std::string();
        std::string copy = stem + ".old";
        CFileDescriptor old(::openat(folder, copy.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        if (!old.Valid() && bRead) {
            copy = kept;
            old.Reset(::openat(folder, copy.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        }
        const bool bRecord = bRead && old.Valid();
        if (pOnly != nullptr && (!bRecord || !RecordOf(what, *pOnly)))
            continue;
        const auto keep = [&] { return copy == kept || ::renameat(folder, copy.c_str(), folder, kept.c_str()) == 0; };
        const std::string recordName = name + "/" + stem + ".record";
        // A file a print made, not one it wrote over: removed where surely its own, untold (the
        // user did not have it). A new file that cannot be told for it is left, its record kept
        // until the user was told; one that cannot be reached keeps its record for a later start.
        if (bRead && what.state == 'm') {
            const Mend mend = RemoveMade(what);
            if (mend == Mend::CannotTell && page.Valid())
                Unlink(folder, stem, ".page");
            if (mend == Mend::CannotTell)
                told.push_back({{}, what.path, KpKeptWhy::MadeLeft, recordName});
            else if (mend != Mend::Unreachable)
                DropStem(folder, stem, kept);
            continue;
        }
        // Left by a mend whose user was not told yet (the program ended first): told now. A copy
        // of old content put back keeps its name: it goes once told.
        if (const ToTell* pTell = bRecord ? ToTellOf(what.state) : nullptr) {
            if (pOnly == nullptr && page.Valid())
                Unlink(folder, stem, ".page");
            if (pOnly == nullptr && (pTell->why == KpKeptWhy::PutBack || keep()))
                told.push_back(
                    {name + "/" + (pTell->why == KpKeptWhy::PutBack ? copy : kept), what.path, pTell->why, recordName});
            continue;
        }
        if (bRecord && !page.Valid())
            continue; // not this program's doing: left as it is
        const Mend mend = bRecord ? MendOne(folder, stem, what, old.Get(), page.Get()) : Mend::Done;
        const bool bMended = mend == Mend::Done || mend == Mend::PutBack;
        if (mend == Mend::Failed || (!bMended && pOnly != nullptr))
            continue; // tried again, and told, at the next start
        // The copy stays until the user was told where its content went: a clone of the disk (its
        // inode, birth time and generation too) cannot be told from the file. A record that cannot
        // say so leaves the put-back to be found again, and told, at the next start. A print to the
        // file, which the user agreed to write over, tells nothing: the file is its page's now.
        if (mend == Mend::PutBack && pOnly == nullptr) {
            what.state = 'r';
            if (WriteRecord(folder, stem, what)) {
                Unlink(folder, stem, ".page");
                told.push_back({name + "/" + copy, what.path, KpKeptWhy::PutBack, recordName});
            }
            continue;
        }
        if (mend == Mend::Unreachable) {
            // Record and page stay for a later mend; the copy is named as the user is told.
            if (keep())
                told.push_back({name + "/" + kept, what.path, KpKeptWhy::Unreachable, {}});
            continue;
        }
        if (!bMended) {
            // The copy stays under a name that tells what it was, its record until the user was told.
            what.state = mend == Mend::Changed ? 'c' : 't';
            if (!WriteRecord(folder, stem, what) || !keep())
                continue;
            Unlink(folder, stem, ".page");
            told.push_back({name + "/" + kept, what.path,
                            mend == Mend::Changed ? KpKeptWhy::Changed : KpKeptWhy::CannotTell, recordName});
            continue;
        }
        DropStem(folder, stem, kept);
    }
    kpgdi::FlushFolder(folder);
}

} // namespace

namespace kpgdi {

std::vector<KpKeptCopy> MendStoppedPrints(const struct stat* pOnly)
{
    return MendStoppedPrintsIn(StateFolder(), OldCacheFolder(), pOnly);
}

std::vector<KpKeptCopy> MendStoppedPrintsIn(const std::string& stateName, const std::string& cacheName,
                                            const struct stat* pOnly)
{
    std::vector<KpKeptCopy> told;
    const CFileDescriptor state = OpenCopiesFolderAt(stateName);
    const CFileDescriptor cache = OpenCopiesFolderAt(cacheName);
    struct stat stateSt {};
    struct stat cacheSt {};
    if (state.Valid())
        MendFolder(stateName, state.Get(), pOnly, told);
    // The previous version kept its copies in the cache folder: they are mended from there.
    if (cache.Valid() && !(state.Valid() && ::fstat(state.Get(), &stateSt) == 0 &&
                           ::fstat(cache.Get(), &cacheSt) == 0 && stateSt.st_dev == cacheSt.st_dev &&
                           stateSt.st_ino == cacheSt.st_ino))
        MendFolder(cacheName, cache.Get(), pOnly, told);
    return told;
}

} // namespace kpgdi

std::vector<KpKeptCopy> MendStoppedPrints() { return kpgdi::MendStoppedPrints(nullptr); }

void ForgetToldKeptCopies(const std::vector<KpKeptCopy>& told)
{
    // A copy of old content put back goes first: a record left without it is dropped by the next
    // start, which tells nothing more.
    for (const KpKeptCopy& kept : told) {
        if (kept.strRecord.empty())
            continue;
        if (kept.why == KpKeptWhy::PutBack)
            ::unlink(kept.strCopy.c_str());
        ::unlink(kept.strRecord.c_str());
    }
}
