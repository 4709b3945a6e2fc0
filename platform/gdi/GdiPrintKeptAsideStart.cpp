// The mend at the program's start, off the window's thread: a recorded file on a share that does
// not answer holds the mend's own thread alone, never the window nor the program's end.

#include "platform/gdi/GdiApi.h"
#include "platform/gdi/private/GdiPrintKeptAside.h"
#include "platform/gdi/private/GdiPrivate.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>

#include <csignal>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include <pthread.h>

namespace {

// Where a mend that ends posts what it tells: an object of the application's, cleared under the
// mutex as the application goes, so that a mend ending after that tells nobody. Never freed: the
// mend's thread may outlive every static.
struct Receiver {
    std::mutex mutex;
    QObject* pObject = nullptr;
};

Receiver& TheReceiver()
{
    static auto* pReceiver = new Receiver;
    return *pReceiver;
}

class CTellReceiver : public QObject {
public:
    explicit CTellReceiver(QObject* pParent) : QObject(pParent) {}
    ~CTellReceiver() override
    {
        const std::lock_guard lock(TheReceiver().mutex);
        TheReceiver().pObject = nullptr;
    }
};

// Runs fnBody on a thread of its own, never waited for, with the signals blocked so that the
// window's thread takes them; nothing where no thread can be had (a later start does it).
void RunAside(std::function<void()> fnBody)
{
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &previous);
    try {
        std::thread(std::move(fnBody)).detach();
    } catch (const std::system_error&) {
    }
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

// The records of copies told of go off the window's thread: the state folder may be on a share.
void ForgetAside(const std::vector<KpKeptCopy>& told)
{
    RunAside([told] {
        ForgetToldKeptCopies(told);
        kpgdi::Step("told forgotten");
    });
}

} // namespace

void MendStoppedPrintsAside(std::function<bool(const KpKeptCopy&)> fnTell)
{
    QCoreApplication* pApp = QCoreApplication::instance();
    {
        const std::lock_guard lock(TheReceiver().mutex);
        if (TheReceiver().pObject == nullptr && pApp != nullptr)
            TheReceiver().pObject = new CTellReceiver(pApp);
    }
    // The session's signals are taken by the window's thread: a mend held by a mount may never
    // run a handler. The folders are those named at the start.
    RunAside([fnTell = std::move(fnTell), state = kpgdi::aside::StateFolder(), cache = kpgdi::aside::OldCacheFolder()] {
        kpgdi::Step("mend begun");
        const std::vector<KpKeptCopy> told = kpgdi::MendStoppedPrintsIn(state, cache, nullptr);
        Receiver& receiver = TheReceiver();
        const std::lock_guard lock(receiver.mutex);
        if (!told.empty() && fnTell && receiver.pObject != nullptr)
            QMetaObject::invokeMethod(
                receiver.pObject,
                [fnTell, told] {
                    // Only a box the user saw lets its copy be forgotten: one that never showed
                    // (the session ends, a close waits) is told again at the next start.
                    std::vector<KpKeptCopy> shown;
                    for (const KpKeptCopy& kept : told)
                        if (fnTell(kept))
                            shown.push_back(kept);
                    ForgetAside(shown);
                },
                Qt::QueuedConnection);
    });
}
