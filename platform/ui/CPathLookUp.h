#pragma once

/// Looking at a typed or browsed path off the user interface thread. A path on a mount that
/// stopped answering (a network share whose server went away, a stuck disk) holds whoever looks at
/// it in the kernel until the mount answers, beyond any cancellation; one on a distant share
/// answers, but only after seconds. No clock can tell the two apart, so none decides: each look-up
/// runs on a thread of its own, and its asker goes on meanwhile (a dialog stays live with its
/// action pending, CPathLookUpPending) for as long as the user lets it. A look-up whose asker has
/// gone on leaves its thread behind. Such a thread is never joined nor waited for at the exit; it
/// touches only what its work owns (held by the thread itself), so the program may end meanwhile.
///
/// What bounds the threads left behind is the key: one thread a path, however often it is asked
/// for; a path asked for again while its look-up runs waits for that one to end before its own
/// starts. At most kAfxLookUpsAtOnce look-ups that someone still waits for run at once (more wait
/// for a turn): one left behind never costs another its turn.

#include <chrono>
#include <functional>
#include <memory>
#include <string>

/// How long a look-up runs before its dialog shows that it waits, and for what. It only shows: the
/// action stays pending until the look-up answers or the user ends it.
constexpr std::chrono::milliseconds kAfxLookUpShown{500};
/// For askers that go on without what a look-up would give (a file's details, a listing), never to
/// refuse a path: how long before IsOverdue tells them so.
constexpr std::chrono::milliseconds kAfxLookUpAnswer{1000};
/// How many look-ups that someone still waits for run at once.
constexpr int kAfxLookUpsAtOnce = 32;

class CPathLookUp {
public:
    /// Starts fnWork on a thread of its own, at once or when its turn comes. The work must own all
    /// it uses: it may outlive this object and the caller's frame (it runs even when this object is
    /// gone before its turn). strKey names what it looks at (a path): while a look-up of the same
    /// key still runs (one left behind on a mount that stopped answering), this one waits for it to
    /// end before it starts, so that asking again and again leaves no more threads behind. A
    /// look-up the system refuses a thread for is overdue at once and never answers.
    explicit CPathLookUp(std::function<void()> fnWork, std::string strKey = {});
    /// A look-up still running is left behind: it no longer holds a turn.
    ~CPathLookUp();
    CPathLookUp(const CPathLookUp&) = delete;
    CPathLookUp& operator=(const CPathLookUp&) = delete;

    /// Whether the work has returned.
    bool IsAnswered() const;
    /// Whether it has not returned within kAfxLookUpAnswer of its asking, or cannot be started. An
    /// asker told so goes on without it: from then on it holds no turn.
    bool IsOverdue() const;

    /// Whether the system gave it no thread: it never answers.
    bool IsRefused() const;
    /// How long since it was asked for, on the look-ups' clock.
    std::chrono::steady_clock::duration Ran() const;

    /// How many look-ups are running, those left behind included (not those waiting for a turn).
    static int Running();

    /// What a look-up's asker, its thread and the turns share (CPathLookUp.cpp).
    struct State;

private:
    std::shared_ptr<State> m_pState;
};
