// The print job of a navigation pane: dialog, forced orientation, one document of one page. The
// page is drawn at once, so it shows the sky of the moment the dialog was answered; writing it out
// goes on behind the window.
#include "views/printing/PanePrintJob.h"
#include "views/printing/PanePrintJobTestSeam.h"
#include "views/printing/PrintAmountText.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiApi.h"
#include "platform/l10n/LaRuntime.h"
#include "platform/ui/BackgroundWork.h"
#include "platform/ui/CCmdTarget.h"
#include "platform/ui/CFrameCloseHold.h"
#include "platform/ui/CPrintDialog.h"
#include "platform/ui/CSessionEnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WorkerWait.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include <sys/stat.h>

namespace {

constexpr DWORD kDialogFlags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE | PD_NOSELECTION |
                               PD_RETURNDC;

// What the output did not do, in words that tell the user what to mend; %s is the output's name. A
// reader's own end (a pipe's reader that quit) is told with what it got, below.
struct Cause {
    DWORD dwError;
    const char* text;
};
constexpr Cause kCauses[] = {
    {ERROR_DISK_FULL, "The disk holding %s is full."},
    {ERROR_NOT_SUPPORTED, "%s cannot take a printed page."},
    {ERROR_PATH_NOT_FOUND, "The folder of %s is gone."},
    {ERROR_ACCESS_DENIED, "%s may not be written."},
    {ERROR_OUTOFMEMORY, "There is not enough memory to make the page."},
    {ERROR_WRITE_FAULT, "%s did not take the page."},
    {ERROR_FILE_INVALID, "%s changed after you were asked. Nothing was written; print again to be asked again."},
    {ERROR_OLD_CONTENT_NOT_KEPT,
     "%s can only be overwritten in place, and no copy of its old content could be kept. Nothing was written."},
    {ERROR_OLD_CONTENT_IN_MEMORY,
     "%s can only be overwritten in place, and no copy of its old content could be kept: the folder for such "
     "copies is in memory and is emptied whenever the computer restarts. Nothing was written."},
};
// An output given up after it took nothing for the grace: a pipe that nobody opens or reads.
constexpr const char* kNobodyReads = "Nobody reads %s.";

// What the output took of the page, for the failure's box: the reader's own end says how far it got.
struct Taken {
    ULONGLONG nTaken = 0;
    ULONGLONG nWhole = 0; // 0 while the page was not all made
};

CString CauseText(const CString& strOutput, DWORD dwError, bool bNobodyReads, Taken taken)
{
    const auto name = static_cast<LPCTSTR>(strOutput);
    CString strCause;
    if (bNobodyReads) {
        strCause.Format(LaGetStr(kNobodyReads), name);
    } else if (dwError == ERROR_BROKEN_PIPE && taken.nTaken == 0) {
        strCause.Format(LaGetStr("The program reading %s stopped before receiving anything."), name);
    } else if (dwError == ERROR_BROKEN_PIPE && taken.nWhole == 0) {
        strCause.Format(LaGetStr("The program reading %s stopped after receiving %s."), name,
                        static_cast<LPCTSTR>(PrintSizeText(taken.nTaken)));
    } else if (dwError == ERROR_BROKEN_PIPE) {
        strCause.Format(LaGetStr("The program reading %s stopped after receiving %s of %s."), name,
                        static_cast<LPCTSTR>(PrintSizeText(taken.nTaken)),
                        static_cast<LPCTSTR>(PrintSizeText(taken.nWhole)));
    }
    for (const Cause& cause : kCauses)
        if (strCause.IsEmpty() && cause.dwError == dwError)
            strCause.Format(LaGetStr(cause.text), name);
    return strCause;
}

// A job that cannot go on stops at once and says so, naming its output and why; the user would
// otherwise wait for a page that never comes.
void ReportFailure(const CString& strOutput, DWORD dwError, bool bNobodyReads, Taken taken = {},
                   const std::string& strKeptCopy = {})
{
    const CString strCause = CauseText(strOutput, dwError, bNobodyReads, taken);
    CString strText = LaGetStr("The page could not be printed.");
    if (!strCause.IsEmpty())
        strText += "\n\n" + strCause;
    // A file written in place whose old content could not be put back: the user learns where it is.
    if (!strKeptCopy.empty()) {
        CString strKept;
        strKept.Format(LaGetStr("Its old content could not be put back; it is kept in %s."), strKeptCopy.c_str());
        strText += "\n\n" + strKept;
    }
    AfxMessageBox(strText, MB_OK | MB_ICONEXCLAMATION);
}

// Whether a job runs, from its dialog to the end of its page: a second Print meanwhile starts
// nothing. Once its page is being written behind the window, where it goes: a Print then says so.
struct RunningJob {
    bool bRunning = false;
    CString strWritingTo;
};

RunningJob& Job()
{
    static RunningJob job;
    return job;
}

void EndJob() { Job() = {}; }

// The page drawn, and what its writing needs until it ends: the printer context (deleted on the
// user interface thread, where the drawing objects it refers to live) and the hold on the frame.
struct PageOut {
    HDC hDC = nullptr;
    std::unique_ptr<CFrameCloseHold> pHold;
    CString strOutput;
    bool bOk = false;
    bool bGivenUp = false;     // its output took nothing for the grace after a close
    bool bUserStopped = false; // the user stopped it from the close's box
    // What the output has taken, as the poll last saw it, and since when it takes nothing.
    ULONGLONG nTaken = 0;
    std::chrono::steady_clock::time_point lastTaken;
    // What it had taken over the last while, a sample a second: its pace of late.
    struct Sample {
        std::chrono::steady_clock::time_point time;
        ULONGLONG nTaken;
    };
    std::deque<Sample> recent;
    bool bReader = false; // a program reads it: a named pipe
};

// How long an output may take nothing before the close's box says so: a reader's usual gaps are
// shorter.
constexpr std::chrono::seconds kPauseTold{2};
// The pace told is the one over this last while (a spooler takes its first part at once, then
// at the printer's pace), once the writing has gone on for kPaceKnown.
constexpr std::chrono::seconds kPaceWindow{30};
constexpr std::chrono::seconds kPaceKnown{1};

// What the poll sees of the output: what it took, since when it takes nothing, and its pace.
void NoteProgress(PageOut& out)
{
    const ULONGLONG nTaken = ::PrinterOutputTaken(out.hDC);
    const auto now = AfxBackgroundWorkNow();
    if (nTaken != out.nTaken)
        out.lastTaken = now;
    out.nTaken = nTaken;
    // An answer of the same moment replaces the last (the output's count may lag while a write holds it).
    if (!out.recent.empty() && out.recent.back().time == now)
        out.recent.back().nTaken = nTaken;
    else if (out.recent.empty() || now - out.recent.back().time >= std::chrono::seconds(1))
        out.recent.push_back({now, nTaken});
    while (out.recent.size() > 2 && now - out.recent[1].time >= kPaceWindow)
        out.recent.pop_front();
}

// What a close that waits for the page tells the user: where the page goes, how far it is, how long
// the rest may take or how long the reader has taken nothing, and what a stop leaves.
CString WaitingText(const PageOut& out)
{
    const auto name = static_cast<LPCTSTR>(out.strOutput);
    const ULONGLONG nWhole = ::PrinterOutputSize(out.hDC);
    const CString strTaken = PrintSizeText(out.nTaken);
    const CString strWhole = PrintSizeText(nWhole);
    CString strText;
    strText.Format(LaGetStr("The page is still being printed to %s."), name);
    struct Progress {
        bool bReader, bWhole;
        const char* text;
    };
    static constexpr Progress kProgress[] = {
        {true, true, "The program reading it has received %s of %s so far."},
        {true, false, "The program reading it has received %s so far."},
        {false, true, "%s of %s written so far."},
        {false, false, "%s written so far."},
    };
    for (const Progress& progress : kProgress)
        if (progress.bReader == out.bReader && progress.bWhole == (nWhole > 0)) {
            CString strProgress;
            strProgress.Format(LaGetStr(progress.text), static_cast<LPCTSTR>(strTaken),
                               static_cast<LPCTSTR>(strWhole));
            strText += "\n\n" + strProgress;
        }
    const auto now = AfxBackgroundWorkNow();
    const auto paused = std::chrono::duration_cast<std::chrono::seconds>(now - out.lastTaken);
    const PageOut::Sample since = out.recent.empty() ? PageOut::Sample{now, out.nTaken} : out.recent.front();
    const auto elapsed = std::chrono::duration<double>(now - since.time).count();
    const ULONGLONG nGot = out.nTaken - std::min(out.nTaken, since.nTaken);
    CString strMore;
    if (paused >= kPauseTold) {
        strMore.Format(LaGetStr("It has received nothing for %s."), static_cast<LPCTSTR>(PrintDurationText(paused)));
    } else if (nWhole > out.nTaken && nGot > 0 && elapsed >= kPaceKnown.count()) {
        const double seconds = static_cast<double>(nWhole - out.nTaken) * elapsed / static_cast<double>(nGot);
        strMore.Format(LaGetStr("About %s to go at this pace."),
                       static_cast<LPCTSTR>(PrintDurationText(std::chrono::seconds(std::llround(seconds)))));
    }
    if (!strMore.IsEmpty())
        strText += " " + strMore;
    strText += "\n\n" + LaGetStr("The window closes once the page is out.") + "\n\n" +
               LaGetStr(::PrinterOutputKeepsPart(out.hDC) ? "Stop printing now? The document will remain incomplete."
                                                          : "Stop printing now? The incomplete file will be removed.");
    return strText;
}

// After the user's stop in a close's box: the program ends as the close does once the work has
// ended, and from where it waits, leaving the work, if it has not ended within the exit's bound.
void EndIfNotEnded(std::function<bool()> fnEnded)
{
    QTimer::singleShot(kAfxBackgroundStopWaitMs, QCoreApplication::instance(), [fnEnded = std::move(fnEnded)] {
        if (!fnEnded())
            AfxEndLeavingWork();
    });
}

// Ends the page and the document behind the window; the frame's close waits for it, and the
// failure's box, if any, comes before that close.
void WriteBehind(std::shared_ptr<PageOut> pOut)
{
    AfxBackgroundWork work;
    work.fnWork = [pOut] {
        pOut->bOk = ::EndPage(pOut->hDC) > 0;
        if (pOut->bOk)
            pOut->bOk = ::EndDoc(pOut->hDC) > 0;
        else
            ::AbortDoc(pOut->hDC);
    };
    work.fnStop = [pOut] {
        pOut->bGivenUp = true;
        ::CancelDC(pOut->hDC);
    };
    // A close of the frame waits for the page once its output has taken part of it, however slowly
    // it goes on and however long it pauses (a printer waking up): the user's stop, the reader's own
    // end or the session's end ends it then. An output that has taken nothing at all (a pipe that
    // nobody opens or reads) is given up after the grace.
    work.fnEndSoon = [pOut] {
        NoteProgress(*pOut);
        return pOut->pHold->CloseAsked() && pOut->nTaken == 0 && ::PrinterWaitsForOutput(pOut->hDC) ? TRUE : FALSE;
    };
    work.fnDone = [pOut](bool bStopped) {
        // The box goes first: its stop button must not reach a context deleted.
        pOut->pHold->SetCloseNotice({});
        const DWORD dwError = ::PrinterOutputError(pOut->hDC);
        const Taken taken{::PrinterOutputTaken(pOut->hDC), ::PrinterOutputSize(pOut->hDC)};
        const std::string strKeptCopy = ::PrinterOutputKeptCopy(pOut->hDC);
        ::DeleteDC(pOut->hDC);
        pOut->hDC = nullptr;
        if (!pOut->bOk && !bStopped && !pOut->bUserStopped)
            ReportFailure(pOut->strOutput, dwError, pOut->bGivenUp, taken, strKeptCopy);
        EndJob();
        pOut->pHold.reset();
    };
    pOut->lastTaken = AfxBackgroundWorkNow();
    pOut->nTaken = ::PrinterOutputTaken(pOut->hDC);
    pOut->recent.push_back({pOut->lastTaken, pOut->nTaken});
    if (!AfxStartBackgroundWork(std::move(work))) {
        // No thread: the page is written here, as it always could be.
        PageOut& out = *pOut;
        out.bOk = ::EndPage(out.hDC) > 0 && ::EndDoc(out.hDC) > 0;
        if (!out.bOk)
            ::AbortDoc(out.hDC);
        const DWORD dwError = ::PrinterOutputError(out.hDC);
        const Taken taken{::PrinterOutputTaken(out.hDC), ::PrinterOutputSize(out.hDC)};
        const std::string strKeptCopy = ::PrinterOutputKeptCopy(out.hDC);
        ::DeleteDC(out.hDC);
        EndJob();
        if (!out.bOk)
            ReportFailure(out.strOutput, dwError, false, taken, strKeptCopy);
        return;
    }
    Job().strWritingTo = pOut->strOutput;
    // A close from now on says what it waits for, and offers to give the page up.
    pOut->pHold->SetCloseNotice({[pOut] { return WaitingText(*pOut); }, LaGetStr("Stop printing"),
                                 LaGetStr("Keep printing"),
                                 [pOut] {
                                     if (pOut->hDC == nullptr)
                                         return;
                                     // The writing gives its file up as it stops, off this
                                     // thread, and the close waits for it within the exit's bound:
                                     // a writing held by a share that stopped is left.
                                     pOut->bUserStopped = true;
                                     ::CancelDC(pOut->hDC);
                                     EndIfNotEnded([pOut] { return pOut->hDC == nullptr; });
                                 }});
}

std::function<void()>& PageStartHook()
{
    static std::function<void()> fnHook;
    return fnHook;
}

// The page's start (binding and opening its output, making the white page) on a worker, and the
// stops that may come meanwhile: the waiting window's close, the close box's Stop, the exit. A stop
// only asks: the worker gives up whatever it made itself, so that the window's thread never waits
// for a share. The exit waits for the worker, within its bound counted from the first stop.
struct StartWork {
    explicit StartWork(HDC hPrinter) : hDC(hPrinter) {}

    void Stop()
    {
        ::CancelDC(hDC);
        const std::lock_guard lock(mutex);
        if (!stoppedAt)
            stoppedAt = AfxBackgroundWorkNow();
    }
    void Done()
    {
        const std::lock_guard lock(mutex);
        bDone = true;
        ended.notify_all();
    }
    bool IsDone()
    {
        const std::lock_guard lock(mutex);
        return bDone;
    }
    // Looked at now and then: the bound is measured on the exit's clock (a test's own steps it).
    void WaitForEnd()
    {
        std::unique_lock lock(mutex);
        while (stoppedAt && !bDone &&
               AfxBackgroundWorkNow() < *stoppedAt + std::chrono::milliseconds(kAfxBackgroundStopWaitMs))
            ended.wait_for(lock, std::chrono::milliseconds(10));
    }

    HDC hDC;
    std::mutex mutex;
    std::condition_variable ended;
    bool bDone = false;
    std::optional<std::chrono::steady_clock::time_point> stoppedAt;
};

// A thread for work on the page that the program's end or the waiting window's close stops.
AfxWorkThread StoppedThread(std::function<void()> fnStop)
{
    auto pThread = std::make_shared<std::thread>();
    return AfxWorkThread{[pThread](std::function<void()> fnBody) {
                             try {
                                 *pThread = std::thread(std::move(fnBody));
                             } catch (const std::system_error&) {
                                 return false;
                             }
                             return true;
                         },
                         std::move(fnStop), [pThread] { pThread->join(); }};
}

// Gives the output up on a worker while the window answers: putting old content back, removing the
// file begun and closing it ask its disk, which may be a share that answers late.
void GiveUpOutput(CWnd* pWaiting, HDC hDC)
{
    AfxRunWorkWhileDispatching(
        pWaiting, [hDC] { ::AbortDoc(hDC); }, StoppedThread([hDC] { ::CancelDC(hDC); }));
}

// What a close during the page's start tells: the output it waits for, and what a stop leaves.
CString StartingText(const CString& strOutput)
{
    CString strText;
    strText.Format(LaGetStr("Waiting for %s to answer before the page can be printed."),
                   static_cast<LPCTSTR>(strOutput));
    return strText + "\n\n" + LaGetStr("The window closes once the page is out.") + "\n\n" +
           LaGetStr("Stop printing now? The incomplete file will be removed.");
}

} // namespace

void RunPanePrintJob(CView& pane, short nOrientation)
{
    if (Job().bRunning) {
        // A press while the page is written says why nothing starts.
        if (!Job().strWritingTo.IsEmpty()) {
            CString strText;
            strText.Format(LaGetStr("The page is still being printed to %s."),
                           static_cast<LPCTSTR>(Job().strWritingTo));
            AfxMessageBox(strText, MB_OK | MB_ICONINFORMATION);
        }
        return;
    }
    // The dialog's loop may take the main window's close request; the frame stays until the job
    // has ended, and then closes.
    const CFrameCloseHold dialogHold(pane);
    Job().bRunning = true;
    CPrintDialog dlg(FALSE, kDialogFlags, nullptr);
    if (dlg.DoModal() != IDOK) {
        EndJob();
        return;
    }
    const CString strOutput = dlg.GetPortName().IsEmpty() ? dlg.GetDeviceName() : dlg.GetPortName();
    const auto failed = [&strOutput](DWORD dwError) {
        EndJob();
        ReportFailure(strOutput, dwError, false);
    };
    // From here on the window manager's close box counts even while a failure's box blocks the
    // window: the page's writing and its box come first, then the close.
    auto pHold = std::make_unique<CFrameCloseHold>(pane, true);
    HDC hPrinter = dlg.m_pd.hDC ? dlg.m_pd.hDC : dlg.GetPrinterDC();
    dlg.m_pd.hDC = nullptr;
    CDC dc;
    if (!hPrinter || !dc.Attach(hPrinter)) {
        if (hPrinter)
            ::DeleteDC(hPrinter);
        failed(0);
        return;
    }
    // The output's failure, read before its context goes.
    const auto failedDC = [&dc, &failed] {
        const DWORD dwError = ::PrinterOutputError(dc.m_hDC);
        dc.DeleteDC();
        failed(dwError);
    };
    dc.m_bPrinting = TRUE;

    DOCINFO di{};
    di.cbSize = 20;

    // Without a device mode the printer keeps its own orientation.
    if (DEVMODE* pMode = dlg.GetDevMode()) {
        pMode->dmFields |= DM_ORIENTATION;
        pMode->dmOrientation = nOrientation;
        if (!dc.ResetDC(pMode)) {
            failedDC();
            return;
        }
    }

    CPrintInfo info;
    info.m_rectDraw.SetRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
    // The pane and its frame may be destroyed during the waits below: only their handles are kept.
    const HWND hPane = pane.m_hWnd;
    const CWnd* pTop = pane.GetTopLevelParent();
    const HWND hTop = pTop != nullptr ? pTop->m_hWnd : nullptr;
    const auto waiting = [hTop] { return hTop != nullptr && ::IsWindow(hTop) ? CWnd::FromHandle(hTop) : nullptr; };
    bool ok = false;
    bool bReader = false;
    bool bEnding = false;
    bool bUserStopped = false;
    {
        auto pStart = std::make_shared<StartWork>(dc.m_hDC);
        // A lost display ends the process from within whichever call reaches the display first
        // (the wait cursor's, the white page's wait): the exit stops the start, and the worker
        // gives up the file begun for the page before the process ends.
        const CBackgroundExitStop exitStop([pStart] {
            pStart->Stop();
            pStart->WaitForEnd();
        });
        pane.OnBeginPrinting(&dc, &info);
        // A white page in the printer's pixels is hundreds of megabytes, and takes seconds to make
        // on a busy machine: it is made on a worker while the window goes on answering and
        // repainting, its input held off. The drawing itself stays here, where the drawing objects
        // live.
        CCmdTarget waitCursor; // outlives the pane, should that go meanwhile
        waitCursor.BeginWaitCursor();
        // A close meanwhile says what it waits for: a share may not answer at all.
        pHold->SetCloseNotice({[strOutput] { return StartingText(strOutput); }, LaGetStr("Stop printing"),
                               LaGetStr("Keep printing"),
                               [pStart, &bUserStopped] {
                                   bUserStopped = true;
                                   pStart->Stop();
                                   EndIfNotEnded([pStart] { return pStart->IsDone(); });
                               }});
        // The output is opened there too: binding it, looking at its name and making its file
        // ask its disk, and a share may answer each request after seconds.
        AfxRunWorkWhileDispatching(
            waiting(),
            [&ok, &bReader, &di, &strOutput, pStart, fnHook = PageStartHook()] {
                struct stat st {};
                ok = ::StartDoc(pStart->hDC, &di) > 0;
                if (ok && fnHook)
                    fnHook();
                ok = ok && ::StartPage(pStart->hDC) > 0;
                bReader = ok && ::stat(strOutput, &st) == 0 && S_ISFIFO(st.st_mode);
                // What a stop or a failure left begun is given up here, by the thread that made it.
                if (!ok)
                    ::AbortDoc(pStart->hDC);
                pStart->Done();
            },
            StoppedThread([pStart] { pStart->Stop(); }));
        pHold->SetCloseNotice({});
        waitCursor.EndWaitCursor();
        // When the program ends the page is given up, and nobody is left to be told.
        bEnding = CSessionEnd::IsEnding() || (hPane != nullptr && !::IsWindow(hPane));
        if (!bEnding) {
            if (ok && !bUserStopped) {
                info.m_nCurPage = 1;
                pane.OnPrint(&dc, &info);
            }
            pane.OnEndPrinting(&dc, &info);
        }
    }
    if (bEnding || bUserStopped || !ok) {
        if (ok)
            GiveUpOutput(waiting(), dc.m_hDC);
        if (bEnding || bUserStopped) {
            dc.DeleteDC();
            EndJob();
        } else {
            failedDC();
        }
        return;
    }
    auto pOut = std::make_shared<PageOut>();
    pOut->hDC = dc.Detach();
    pOut->strOutput = strOutput;
    pOut->bReader = bReader;
    pOut->pHold = std::move(pHold);
    WriteBehind(std::move(pOut));
}

void SetPanePrintPageStartHook(std::function<void()> fnHook) { PageStartHook() = std::move(fnHook); }
