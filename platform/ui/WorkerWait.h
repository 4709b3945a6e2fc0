#pragma once

/// Waiting for slow work without freezing the window: the work runs on a worker thread while the
/// calling user-interface thread goes on dispatching its messages (paints, timers, posted
/// messages). Input to the waiting window and its owner is held off meanwhile: the window is
/// disabled, as a modal wait does, and so is its owner unless the window is modal (the modal state
/// holds the owner off already); those that were enabled are enabled again afterwards, if they
/// still exist. The work must not touch windows; it runs while the caller's frame waits, so it may
/// use the caller's locals.

#include "platform/core/WinTypes.h"
#include "platform/ui/BackgroundWork.h"

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

class CWnd;

/// The thread that runs the work, for work that must run on a thread of the caller's kind (one
/// that a stop at the program's exit reaches).
struct AfxWorkThread {
    /// Starts the body on a new thread; FALSE when no thread could be started.
    std::function<bool(std::function<void()> fnBody)> fnStart;
    /// Asks the work to end early; may be empty (the work then always runs to its end).
    std::function<void()> fnStop;
    /// Returns once the thread has ended.
    std::function<void()> fnJoin;
};

/// Runs fnWork on a worker thread and returns when it is done; an exception it throws is thrown
/// again here. When no thread can be started the work runs on the calling thread. pWaiting may
/// be nullptr (nothing is disabled).
void AfxRunWorkWhileDispatching(CWnd* pWaiting, const std::function<void()>& fnWork);

/// The same on a thread that thread starts. Once the waiting window closes while the work runs
/// (it is destroyed, or hidden as a dialog is that ends), or the session ends, the work is asked to
/// stop, and still waited for. With the display gone, nothing is dispatched any more.
///
/// Either way, once the session ends a work that has not ended kAfxBackgroundStopWaitMs later (one
/// waiting in a request to a share that stopped answering) is left, and the program ends from
/// within the wait (AfxEndLeavingWork): the caller's frame, which the work may use, never returns.
void AfxRunWorkWhileDispatching(CWnd* pWaiting, const std::function<void()>& fnWork, const AfxWorkThread& thread);

/// Ends the program at once from wherever the user interface thread waits for work that does not
/// end: the exit work runs (the main window's destruction, ExitInstance, every background work
/// stopped within its bound), then the process ends, by the session's signal where one ended it,
/// else with status 0. A thread waiting in a share's request stays behind, as the kernel keeps it
/// until the share answers; nothing of the program runs on it any more.
[[noreturn]] void AfxEndLeavingWork();

/// The same for work with a result, which is returned.
template <class TWork>
auto AfxRunWorkWhileDispatching(CWnd* pWaiting, TWork&& work) -> std::invoke_result_t<TWork&>
requires(!std::is_void_v<std::invoke_result_t<TWork&>>)
{
    std::optional<std::invoke_result_t<TWork&>> result;
    AfxRunWorkWhileDispatching(pWaiting, std::function<void()>([&] { result.emplace(work()); }));
    return std::move(*result);
}
