#pragma once

/// A measure of the user interface thread's stalls: the stretches it spends outside its event
/// loop's wait for events, each less the time it only waited for a processor meanwhile (the
/// thread's run-queue time that Linux gives in /proc/thread-self/schedstat). A stretch begins as
/// the thread wakes from that wait (the first event it is given, or the dispatcher's own wake) and
/// ends when an event loop, its own or a nested one (a modal dialog's), is about to wait again.
/// What is left is the time the window could answer nothing while the thread was blocked (a sleep,
/// a blocking read, a lock another thread holds) or ran: its own work counts as the processor time
/// it got, so a spin until a wall-clock time has passed counts only its share of a processor and
/// comes out short on a busy machine. A wait on another process or thread (the X server, a worker)
/// counts in full, and a busy machine that starves those lengthens it. Without the run-queue time
/// (a kernel without scheduler statistics) a stretch is its wall time. On a loaded machine Linux
/// now and then counts a sleep of the thread as a wait for a processor, and that stall is then
/// missed. Off by default in the program: see StartIfLogged.

#include <cstdint>
#include <functional>
#include <memory>

class CUiThreadStalls {
public:
    /// One stretch, in microseconds: its wall time, the time the thread waited for a processor
    /// within it and the time it ran on one (0 without the kernel's figures); the rest of the stall
    /// is time the thread was blocked (a sleep, a read, a lock).
    struct Stretch {
        std::int64_t nWallUs = 0;
        std::int64_t nQueuedUs = 0;
        std::int64_t nRunUs = 0;
        /// The stall itself: the wall time less the wait for a processor, never below 0.
        std::int64_t StallUs() const { return nWallUs > nQueuedUs ? nWallUs - nQueuedUs : 0; }
    };

    /// Measures from now until destroyed. Create and destroy it on the user interface thread while
    /// the toolkit's application object lives. fnEnded, if given, is called on that thread with
    /// each stretch as it ends.
    explicit CUiThreadStalls(std::function<void(const Stretch&)> fnEnded = {});
    ~CUiThreadStalls();
    CUiThreadStalls(const CUiThreadStalls&) = delete;
    CUiThreadStalls& operator=(const CUiThreadStalls&) = delete;

    /// Whether it measures: created on the application's thread, which has an event dispatcher.
    bool IsMeasuring() const;
    /// Whether the wait for a processor is taken off; when not, stretches are wall time.
    bool SubtractsProcessorWait() const;
    /// Starts over: the longest stall so far is forgotten, and a stretch under way counts from now.
    void Restart();
    /// The longest stall since the start or Restart, in microseconds; a stretch under way counts up
    /// to now. Call it on the user interface thread.
    std::int64_t LongestUs() const;

    /// For the program: a measure that logs every stall of a millisecond or more, when the logging
    /// category "kp.ui.stalls" is enabled for info messages (the toolkit's logging rules, such as
    /// QT_LOGGING_RULES="kp.ui.stalls.info=true"); otherwise none, and nothing is measured. A line
    /// reads "kp.ui.stalls: stall 12.345 ms (wall 20.100 ms, waiting for a processor 7.755 ms, on
    /// one 10.002 ms)".
    static std::unique_ptr<CUiThreadStalls> StartIfLogged();

private:
    class CImpl;
    std::unique_ptr<CImpl> m_pImpl;
};
