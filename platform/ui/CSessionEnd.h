#pragma once

/// The end of the desktop session under a running program. While an object of this class lives
/// (AfxWinMain keeps one for the whole run), SIGTERM, SIGHUP and SIGINT (what a logout, a shutdown,
/// a closed terminal and Ctrl+C send) and the loss of the display connection end the program as
/// File > Exit does: the main window is destroyed, with what its destruction saves and stops, then
/// the application's ExitInstance runs, with the kept settings' last try. Nobody is left to answer a
/// message box: from then on boxes give their close-box answer at once, without showing.
///
/// A signal is noted by its handler and taken up on the user interface thread: every modal loop,
/// box and menu ends, waits for a worker ask it to stop, then the message loop ends and the program
/// leaves as usual; once its exit work is done, the program ends by that same signal (EndBySignal),
/// so that whoever started it sees it. SIGTERM and SIGHUP coming again meanwhile change nothing (a
/// logout sends both, a closed terminal SIGHUP twice); SIGINT during the exit (a user pressing
/// Ctrl+C again) ends the program at once, naming on stderr the kept settings it loses. A signal
/// ignored when the program started (nohup) stays ignored.
///
/// The display connection's loss is seen when the toolkit reports it, just before the toolkit would
/// end the process itself: the exit work runs right there, without dispatching any more events (with
/// no display that would only end the process), and the program ends with status 1.
#include <memory>

class CSessionEnd {
public:
    CSessionEnd();
    ~CSessionEnd();
    CSessionEnd(const CSessionEnd&) = delete;
    CSessionEnd& operator=(const CSessionEnd&) = delete;

    /// Whether the session is ending: a signal came or the display is gone.
    static bool IsEnding();
    /// Whether the display connection is gone: no event may be dispatched any more.
    static bool IsDisplayLost();
    /// The signal that ended the session, 0 when none did.
    static int GetSignal();
    /// Ends the process by the signal that ended the session, as that signal's default action
    /// does, once the exit work is done (stdio flushed, nothing else run). Returns when no signal
    /// ended it.
    static void EndBySignal();

private:
    struct Watch;
    std::unique_ptr<Watch> m_pWatch;
};
