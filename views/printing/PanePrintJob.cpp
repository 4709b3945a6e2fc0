// The print job of a navigation pane: dialog, forced orientation, one document of one page.
#include "views/printing/PanePrintJob.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiApi.h"
#include "platform/l10n/LaRuntime.h"
#include "platform/ui/CFrameCloseHold.h"
#include "platform/ui/CPrintDialog.h"
#include "platform/ui/MessageBox.h"

namespace {

constexpr DWORD kDialogFlags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE | PD_NOSELECTION |
                               PD_RETURNDC;

// A job that cannot go on stops at once and says so; the user would otherwise wait for a page
// that never comes.
void ReportFailure() { AfxMessageBox(LaGetStr("The page could not be printed."), MB_OK | MB_ICONEXCLAMATION); }

} // namespace

void RunPanePrintJob(CView& pane, short nOrientation)
{
    // The dialog's loop (and a failure's box) may take the main window's close request; the frame
    // and this pane stay until the job has returned, and then the frame closes.
    const CFrameCloseHold hold(pane);
    CPrintDialog dlg(FALSE, kDialogFlags, nullptr);
    if (dlg.DoModal() != IDOK)
        return;
    HDC hPrinter = dlg.m_pd.hDC ? dlg.m_pd.hDC : dlg.GetPrinterDC();
    dlg.m_pd.hDC = nullptr;
    CDC dc;
    if (!hPrinter || !dc.Attach(hPrinter)) {
        if (hPrinter)
            ::DeleteDC(hPrinter);
        ReportFailure();
        return;
    }
    dc.m_bPrinting = TRUE;

    DOCINFO di{};
    di.cbSize = 20;

    // Without a device mode the printer keeps its own orientation.
    if (DEVMODE* pMode = dlg.GetDevMode()) {
        pMode->dmFields |= DM_ORIENTATION;
        pMode->dmOrientation = nOrientation;
        if (!dc.ResetDC(pMode)) {
            dc.DeleteDC();
            ReportFailure();
            return;
        }
    }

    if (dc.StartDoc(&di) <= 0) {
        dc.DeleteDC();
        ReportFailure();
        return;
    }

    CPrintInfo info;
    info.m_rectDraw.SetRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
    pane.OnBeginPrinting(&dc, &info);
    bool ok = dc.StartPage() > 0;
    if (ok) {
        info.m_nCurPage = 1;
        pane.OnPrint(&dc, &info);
        ok = dc.EndPage() > 0;
    }
    pane.OnEndPrinting(&dc, &info);
    if (ok)
        ok = dc.EndDoc() > 0;
    else
        dc.AbortDoc();
    dc.DeleteDC();
    if (!ok)
        ReportFailure();
}
