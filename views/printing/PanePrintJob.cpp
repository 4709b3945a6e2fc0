// The print job of a navigation pane: dialog, forced orientation, one document of one page. The
// page is drawn at once, so it shows the sky of the moment the dialog was answered; writing it out
// goes on behind the window.
#include "views/printing/PanePrintJob.h"
#include "views/printing/PanePrintJobTestSeam.h"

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

#include <cstddef>
#include <iterator>
#include <memory>
#include <system_error>
#include <thread>

namespace {

constexpr DWORD kDialogFlags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE | PD_NOSELECTION |
                               PD_RETURNDC;

// What the output did not do, in words that tell the user what to mend; %s is the output's name.
struct Cause {
    DWORD dwError;
    const char* text;
};
constexpr Cause kCauses[] = {
    {ERROR_DISK_FULL, "The disk holding %s is full."},
    {ERROR_BROKEN_PIPE, "The program reading %s quit before the page was out."},
    {ERROR_NOT_SUPPORTED, "%s cannot take a printed page."},
    {ERROR_PATH_NOT_FOUND, "The folder of %s is gone."},
    {ERROR_ACCESS_DENIED, "%s may not be written."},
    {ERROR_OUTOFMEMORY, "There is not enough memory to make the page."},
    {ERROR_WRITE_FAULT, "%s did not take the page."},
    {ERROR_FILE_INVALID, "%s changed after you were asked. Nothing was written; print again to be asked again."},
};
// An output given up after it took nothing for the grace: a pipe that nobody opens or reads.
constexpr const char* kNobodyReads = "Nobody reads %s.";

// A job that cannot go on stops at once and says so, naming its output and why; the user would
// otherwise wait for a page that never comes.
void ReportFailure(const CString& strOutput, DWORD dwError, bool bNobodyReads)
{
    CString strCause;
    if (bNobodyReads)
        strCause.Format(LaGetStr(kNobodyReads), static_cast<LPCTSTR>(strOutput));
    for (std::size_t i = 0; !bNobodyReads && i < std::size(kCauses); ++i)
        if (kCauses[i].dwError == dwError)
            strCause.Format(LaGetStr(kCauses[i].text), static_cast<LPCTSTR>(strOutput));
    CString strText = LaGetStr("The page could not be printed.");
    if (!strCause.IsEmpty())
        strText += "\n\n" + strCause;
    AfxMessageBox(strText, MB_OK | MB_ICONEXCLAMATION);
}

// A size in the units a user reads.
CString SizeText(ULONGLONG nBytes)
{
    constexpr double kKilo = 1024.0;
    CString strSize;
    if (static_cast<double>(nBytes) < kKilo * kKilo)
        strSize.Format(LaGetStr("%.0f KB"), static_cast<double>(nBytes) / kKilo);
    else
        strSize.Format(LaGetStr("%.1f MB"), static_cast<double>(nBytes) / (kKilo * kKilo));
    return strSize;
}

// Whether a job runs, from its dialog to the end of its page: a second Print meanwhile starts
// nothing.
bool& JobRunning()
{
    static bool bRunning = false;
    return bRunning;
}

// The page drawn, and what its writing needs until it ends: the printer context (deleted on the
// user interface thread, where the drawing objects it refers to live) and the hold on the frame.
struct PageOut {
    HDC hDC = nullptr;
    std::unique_ptr<CFrameCloseHold> pHold;
    CString strOutput;
    bool bOk = false;
    bool bGivenUp = false;     // its output took nothing for the grace after a close
    bool bUserStopped = false; // the user stopped it from the close's box
};

// What a close that waits for the page tells the user: where the page goes and how far it is.
CString WaitingText(const PageOut& out)
{
    CString strText;
    strText.Format(LaGetStr("The page is still being printed to %s."), static_cast<LPCTSTR>(out.strOutput));
    const ULONGLONG nTaken = ::PrinterOutputTaken(out.hDC);
    const ULONGLONG nWhole = ::PrinterOutputSize(out.hDC);
    CString strProgress;
    if (nWhole > 0)
        strProgress.Format(LaGetStr("%s of %s taken so far."), static_cast<LPCTSTR>(SizeText(nTaken)),
                           static_cast<LPCTSTR>(SizeText(nWhole)));
    else
        strProgress.Format(LaGetStr("%s taken so far."), static_cast<LPCTSTR>(SizeText(nTaken)));
    strText += "\n\n" + strProgress + "\n\n" + LaGetStr("The window closes once the page is out.") + "\n\n" +
               LaGetStr(::PrinterOutputKeepsPart(out.hDC)
                            ? "Stop printing now? Its reader keeps an unfinished document."
                            : "Stop printing now? The unfinished file is removed.");
    return strText;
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
    // A close of the frame waits for the page while its output goes on taking it, however slowly (a
    // spooler reading a pipe), but not for an output that takes nothing (a pipe that nobody reads).
    work.fnEndSoon = [pOut, taken = ULONGLONG(0)]() mutable {
        const ULONGLONG now = ::PrinterOutputTaken(pOut->hDC);
        const bool bStalled = now == taken && ::PrinterWaitsForOutput(pOut->hDC);
        taken = now;
        return pOut->pHold->CloseAsked() && bStalled ? TRUE : FALSE;
    };
    work.fnDone = [pOut](bool bStopped) {
        // The box goes first: its stop button must not reach a context deleted.
        pOut->pHold->SetCloseNotice({});
        const DWORD dwError = ::PrinterOutputError(pOut->hDC);
        ::DeleteDC(pOut->hDC);
        pOut->hDC = nullptr;
        if (!pOut->bOk && !bStopped && !pOut->bUserStopped)
            ReportFailure(pOut->strOutput, dwError, pOut->bGivenUp);
        JobRunning() = false;
        pOut->pHold.reset();
    };
    if (!AfxStartBackgroundWork(std::move(work))) {
        // No thread: the page is written here, as it always could be.
        PageOut& out = *pOut;
        out.bOk = ::EndPage(out.hDC) > 0 && ::EndDoc(out.hDC) > 0;
        if (!out.bOk)
            ::AbortDoc(out.hDC);
        const DWORD dwError = ::PrinterOutputError(out.hDC);
        ::DeleteDC(out.hDC);
        JobRunning() = false;
        if (!out.bOk)
            ReportFailure(out.strOutput, dwError, false);
        return;
    }
    // A close from now on says what it waits for, and offers to give the page up.
    pOut->pHold->SetCloseNotice({[pOut] { return WaitingText(*pOut); }, LaGetStr("Stop printing"),
                                 LaGetStr("Keep printing"),
                                 [pOut] {
                                     if (pOut->hDC == nullptr)
                                         return;
                                     pOut->bUserStopped = true;
                                     ::CancelDC(pOut->hDC);
                                 }});
}

std::function<void()>& PageStartHook()
{
    static std::function<void()> fnHook;
    return fnHook;
}

// A thread for work on the page that the program's end or the waiting window's close cancels.
AfxWorkThread CancellingThread(HDC hDC)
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
                         [hDC] { ::CancelDC(hDC); }, [pThread] { pThread->join(); }};
}

} // namespace

void RunPanePrintJob(CView& pane, short nOrientation)
{
    if (JobRunning())
        return;
    // The dialog's loop may take the main window's close request; the frame stays until the job
    // has ended, and then closes.
    const CFrameCloseHold dialogHold(pane);
    JobRunning() = true;
    CPrintDialog dlg(FALSE, kDialogFlags, nullptr);
    if (dlg.DoModal() != IDOK) {
        JobRunning() = false;
        return;
    }
    const CString strOutput = dlg.GetPortName().IsEmpty() ? dlg.GetDeviceName() : dlg.GetPortName();
    const auto failed = [&strOutput](DWORD dwError) {
        JobRunning() = false;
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

    if (dc.StartDoc(&di) <= 0) {
        failedDC();
        return;
    }

    CPrintInfo info;
    info.m_rectDraw.SetRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
    const HWND hPane = pane.m_hWnd;
    bool ok = false;
    bool bEnding = false;
    {
        // A lost display ends the process from within whichever call reaches the display first
        // (the wait cursor's, the white page's wait): until the page's writing has the file, the
        // exit's stop removes the file begun for the page.
        const CBackgroundExitStop exitStop([hDC = dc.m_hDC] { ::CancelDC(hDC); });
        pane.OnBeginPrinting(&dc, &info);
        // A white page in the printer's pixels is hundreds of megabytes, and takes seconds to make
        // on a busy machine: it is made on a worker while the window goes on answering and
        // repainting, its input held off. The drawing itself stays here, where the drawing objects
        // live.
        CCmdTarget waiting; // outlives the pane, should that go meanwhile
        waiting.BeginWaitCursor();
        AfxRunWorkWhileDispatching(
            pane.GetTopLevelParent(),
            [&ok, hDC = dc.m_hDC, fnHook = PageStartHook()] {
                if (fnHook)
                    fnHook();
                ok = ::StartPage(hDC) > 0;
            },
            CancellingThread(dc.m_hDC));
        waiting.EndWaitCursor();
        // When the program ends the page is given up, and nobody is left to be told.
        bEnding = CSessionEnd::IsEnding() || (hPane != nullptr && !::IsWindow(hPane));
        if (!bEnding) {
            if (ok) {
                info.m_nCurPage = 1;
                pane.OnPrint(&dc, &info);
            }
            pane.OnEndPrinting(&dc, &info);
        }
    }
    if (bEnding || !ok) {
        dc.AbortDoc();
        if (bEnding) {
            dc.DeleteDC();
            JobRunning() = false;
        } else {
            failedDC();
        }
        return;
    }
    auto pOut = std::make_shared<PageOut>();
    pOut->hDC = dc.Detach();
    pOut->strOutput = strOutput;
    pOut->pHold = std::move(pHold);
    WriteBehind(std::move(pOut));
}

void SetPanePrintPageStartHook(std::function<void()> fnHook) { PageStartHook() = std::move(fnHook); }
