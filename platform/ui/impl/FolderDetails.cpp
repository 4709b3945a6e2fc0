#include "platform/ui/impl/FolderDetails.h"

#include "platform/ui/CPathLookUp.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <utility>

#include <sys/stat.h>

namespace {

using Clock = std::chrono::steady_clock;

// Past this many entries of one listing stuck, the rest are not looked at: each holds a thread.
constexpr int kMostStuck = 8;
// How long details are gathered before they are given to the list.
constexpr auto kGiveEvery = std::chrono::milliseconds(100);

// The paths being looked at by any listing's threads. Never destroyed: a thread stuck on a mount
// may return during the program's exit.
struct PathsLookedAt {
    std::mutex mutex;
    std::set<QByteArray> paths;
};

PathsLookedAt& LookedAt()
{
    static auto* pLookedAt = new PathsLookedAt;
    return *pLookedAt;
}

bool TakePath(const QByteArray& path)
{
    PathsLookedAt& lookedAt = LookedAt();
    const std::lock_guard lock(lookedAt.mutex);
    return lookedAt.paths.insert(path).second;
}

void GivePathBack(const QByteArray& path)
{
    PathsLookedAt& lookedAt = LookedAt();
    const std::lock_guard lock(lookedAt.mutex);
    lookedAt.paths.erase(path);
}

qint64 MsModified(const struct stat& st)
{
    return static_cast<qint64>(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1'000'000;
}

// What a listing's threads share; each thread owns it with the others, as a stuck one outlives
// the listing.
struct Sweep {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<QByteArray> paths;
    std::size_t nNext = 0; // the next path to look at
    std::vector<CEntryDetail> found;
    bool bStop = false;
};

// One thread's state, under the sweep's mutex.
struct Worker {
    static constexpr std::size_t kIdle = static_cast<std::size_t>(-1);
    std::size_t at = kIdle; // the path it looks at now
    Clock::time_point since;
    bool bLeft = false; // stuck: another goes on with the rest
    bool bDone = false;
};

void Work(const std::shared_ptr<Sweep>& pSweep, const std::shared_ptr<Worker>& pWorker)
{
    std::unique_lock lock(pSweep->mutex);
    while (!pWorker->bLeft && !pSweep->bStop && pSweep->nNext < pSweep->paths.size()) {
        const std::size_t i = pSweep->nNext++;
        pWorker->at = i;
        pWorker->since = Clock::now();
        const QByteArray path = pSweep->paths[i];
        lock.unlock();
        std::optional<CEntryDetail> detail;
        if (TakePath(path)) {
            detail = AfxDetailsOf(path);
            GivePathBack(path);
        }
        lock.lock();
        pWorker->at = Worker::kIdle;
        if (detail) {
            detail->nId = static_cast<int>(i);
            pSweep->found.push_back(*detail);
        }
    }
    pWorker->bDone = true;
    pSweep->changed.notify_all();
}

// A thread that goes on with the paths not yet looked at; nothing when none could be started.
std::shared_ptr<Worker> StartWorker(const std::shared_ptr<Sweep>& pSweep)
{
    auto pWorker = std::make_shared<Worker>();
    const CPathLookUp lookUp([pSweep, pWorker] { Work(pSweep, pWorker); });
    return lookUp.IsOverdue() ? nullptr : pWorker;
}

} // namespace

std::optional<CEntryDetail> AfxDetailsOf(const QByteArray& path)
{
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0)
        return std::nullopt;
    CEntryDetail detail;
    detail.bLink = S_ISLNK(st.st_mode);
    if (detail.bLink) {
        struct stat target {};
        if (::stat(path.constData(), &target) != 0) {
            // Its own length is no size of anything the user can open.
            detail.bBroken = true;
            detail.msModified = MsModified(st);
            return detail;
        }
        st = target;
    }
    detail.bFolder = S_ISDIR(st.st_mode);
    detail.nBytes = detail.bFolder ? -1 : static_cast<qint64>(st.st_size);
    detail.msModified = MsModified(st);
    return detail;
}

void AfxLookAtDetails(std::vector<QByteArray> paths,
                      const std::function<void(std::vector<CEntryDetail>, bool bSettled)>& fnGive,
                      const std::function<bool()>& fnDropped)
{
    auto pSweep = std::make_shared<Sweep>();
    pSweep->paths = std::move(paths);
    std::vector<std::shared_ptr<Worker>> workers{StartWorker(pSweep)};
    if (workers.back() == nullptr)
        return;
    bool bSettledGiven = false;
    std::unique_lock lock(pSweep->mutex);
    for (;;) {
        pSweep->changed.wait_for(lock, kGiveEvery);
        std::vector<CEntryDetail> found = std::exchange(pSweep->found, {});
        // The threads left on an entry are waited for too: one only slow (a loaded machine) still
        // gives its entry's details.
        bool bAllDone = true;
        for (const auto& pWorker : workers)
            bAllDone = bAllDone && pWorker->bDone;
        Worker& active = *workers.back();
        // The last thread started has no more paths: only those left on an entry may still give.
        const bool bSettled = active.bDone;
        const bool bStuck = !active.bDone && active.at != Worker::kIdle && Clock::now() - active.since >= kAfxLookUpAnswer;
        if (bStuck)
            active.bLeft = true;
        lock.unlock();
        if (!found.empty() || (bSettled && !bSettledGiven))
            fnGive(std::move(found), bSettled);
        bSettledGiven = bSettledGiven || bSettled;
        std::shared_ptr<Worker> pNext;
        const bool bGoOn = !bAllDone && !fnDropped() &&
                           (!bStuck || (static_cast<int>(workers.size()) <= kMostStuck &&
                                        (pNext = StartWorker(pSweep)) != nullptr));
        lock.lock();
        if (!bGoOn) {
            pSweep->bStop = true;
            return;
        }
        if (pNext != nullptr)
            workers.push_back(std::move(pNext));
    }
}
