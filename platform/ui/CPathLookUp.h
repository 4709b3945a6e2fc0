#pragma once

/// Looking at a typed or browsed path off the user interface thread. A path on a mount that
/// stopped answering (a network share whose server went away, a stuck disk) holds whoever looks at
/// it in the kernel until the mount answers, beyond any cancellation: so each look-up runs on a
/// thread of its own, and one that has not answered within kAfxLookUpAnswer is given up by its
/// caller and its thread left behind. Such a thread is never joined nor waited for at the exit; it
/// touches only what its work owns (held by the thread itself), so the program may end meanwhile.
///
/// A look-up left behind never costs another its turn: at most kAfxLookUpsAtOnce look-ups not yet
/// given up run at once (more wait for a turn, which one answering or being given up frees), and
/// those given up are not counted. What bounds the threads left behind is the key: one thread a
/// path, however often it is asked for.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

/// How long a look-up may take before its caller tells the user that the path does not answer.
constexpr std::chrono::milliseconds kAfxLookUpAnswer{1000};
/// How many look-ups not yet given up run at once.
constexpr int kAfxLookUpsAtOnce = 32;

class CPathLookUp {
public:
    /// Starts fnWork on a thread of its own, at once or when its turn comes. The work must own all
    /// it uses: it may outlive this object and the caller's frame (it runs even when this object is
    /// gone before its turn). strKey names what it looks at (a path): while a look-up of the same
    /// key still runs (one left behind on a mount that stopped answering), this one is not started,
    /// so that asking again and again leaves no more threads behind. A look-up not started (for
    /// that, or the system refusing a thread) is overdue at once and never answers.
    explicit CPathLookUp(std::function<void()> fnWork, std::string strKey = {});
    /// A look-up still running is left behind.
    ~CPathLookUp();
    CPathLookUp(const CPathLookUp&) = delete;
    CPathLookUp& operator=(const CPathLookUp&) = delete;

    /// Whether the work has returned.
    bool IsAnswered() const;
    /// Whether it has not returned within kAfxLookUpAnswer of its asking, or cannot be started.
    bool IsOverdue() const;

    /// How many look-ups are running, those left behind included (not those waiting for a turn).
    static int Running();

    /// Waits for the work to return, at most until it is overdue, dispatching the user interface's
    /// events meanwhile; the user's input to the application's windows is dropped while it waits,
    /// all but the window manager's close of the dialog in front, which closes it at once. Returns
    /// early, unanswered, when the session ends. TRUE when the work has returned.
    bool Wait() const;

    /// What a look-up's asker, its thread and the turns share (CPathLookUp.cpp).
    struct State;

private:
    std::shared_ptr<State> m_pState;
};

/// Runs fnLookUp on a thread of its own (keyed by strKey, as CPathLookUp is) and waits for it as
/// CPathLookUp::Wait does; its result, or nothing when it did not answer in time.
template <class TResult>
std::optional<TResult> AfxLookUp(std::function<TResult()> fnLookUp, std::string strKey = {})
{
    auto pResult = std::make_shared<std::optional<TResult>>();
    const CPathLookUp lookUp([pResult, fn = std::move(fnLookUp)] { pResult->emplace(fn()); }, std::move(strKey));
    if (!lookUp.Wait())
        return std::nullopt; // the result, should it come, stays with the thread
    return std::move(*pResult);
}
