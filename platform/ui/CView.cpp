/*
 * Connects a child window to a document and runs its painting, command routing and printing.
 * OnCreate adds the view to the document named in the creation context, and the destructor removes
 * it. Screen and printer output both pass through OnPrepareDC and then OnDraw. The object deletes
 * itself after its window is gone, so it has to be made with new.
 */
#include "platform/ui/CView.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/CPaintDC.h"
#include "platform/gdi/GdiApi.h"
#include "platform/ui/CCreateContext.h"
#include "platform/ui/CDocument.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CPrintDialog.h"

IMPLEMENT_DYNAMIC(CView, CWnd)

BEGIN_MESSAGE_MAP(CView, CWnd)
    ON_WM_PAINT()
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_LBUTTONDOWN()
    ON_MESSAGE(WM_INITIALUPDATE, OnInitialUpdateMessage)
END_MESSAGE_MAP()

CPrintInfo::CPrintInfo() : m_pPD(new CPrintDialog(FALSE)) {}

// Owns the printer context as well as the dialog; the handle is read from the dialog, so it goes
// first.
CPrintInfo::~CPrintInfo()
{
    if (m_pPD != nullptr && m_pPD->m_pd.hDC != nullptr)
        ::DeleteDC(m_pPD->m_pd.hDC);
    delete m_pPD;
}

CView::~CView()
{
    if (m_pDocument != nullptr)
        m_pDocument->RemoveView(this);
}

BOOL CView::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.style |= static_cast<LONG>(WS_CHILD);
    return TRUE;
}

BOOL CView::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                   UINT nID, CCreateContext* pContext)
{
    return CWnd::Create(lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, nID, pContext);
}

int CView::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CWnd::OnCreate(lpcs) == -1)
        return -1;
    // Without a context or a current document, the view is created with no document attached.
    auto* pContext = static_cast<CCreateContext*>(lpcs != nullptr ? lpcs->lpCreateParams : nullptr);
    if (pContext != nullptr && pContext->m_pCurrentDoc != nullptr)
        pContext->m_pCurrentDoc->AddView(this);
    return 0;
}

void CView::OnDestroy()
{
    // Done while the view still exists; otherwise the frame would keep a pointer to a deleted
    // object.
    if (CFrameWnd* frame = GetParentFrame(); frame != nullptr && frame->m_pViewActive == this)
        frame->SetActiveView(nullptr, FALSE);
    CWnd::OnDestroy();
}

void CView::PostNcDestroy() { delete this; }

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo)
{
    // The view's own handlers come first; the document is asked only for what they leave.
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return m_pDocument != nullptr && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CView::OnPaint()
{
    CPaintDC dc(this);
    OnPrepareDC(&dc);
    OnDraw(&dc);
}

void CView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    // With a last page of 1, page 2 clears the flag and ends the print loop. An override that
    // decides for itself must set the flag after calling this.
    if (pInfo != nullptr)
        pInfo->m_bContinuePrinting = pInfo->m_nCurPage <= pInfo->GetMaxPage();
    (void)pDC;
}

void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }

// Ignores the hint and repaints the whole window; override it to redraw less.
void CView::OnUpdate(CView*, LPARAM, CObject*) { Invalidate(TRUE); }

void CView::OnActivateView(BOOL bActivate, CView* pActivateView, CView*)
{
    // The view that becomes active takes the keyboard, so keys reach it without a click first.
    if (bActivate && pActivateView == this && ::IsWindow(m_hWnd))
        SetFocus();
}

LRESULT CView::OnInitialUpdateMessage(WPARAM, LPARAM)
{
    OnInitialUpdate();
    return 0;
}

void CView::OnLButtonDown(UINT, CPoint)
{
    Default();
    // Activates the view only when it is itself the frame's first pane and not yet active, so a
    // view nested deeper is not activated here.
    if (CFrameWnd* frame = GetParentFrame();
        frame != nullptr && frame->GetActiveView() != this && frame->GetDlgItem(AFX_IDW_PANE_FIRST) == this)
        frame->SetActiveView(this);
}

BOOL CView::OnPreparePrinting(CPrintInfo* pInfo) { return DoPreparePrinting(pInfo); }
void CView::OnBeginPrinting(CDC*, CPrintInfo*) {}
void CView::OnPrint(CDC* pDC, CPrintInfo*) { OnDraw(pDC); }
void CView::OnEndPrinting(CDC*, CPrintInfo*) {}

BOOL CView::DoPreparePrinting(CPrintInfo* pInfo)
{
    CPrintDialog* pd = pInfo->m_pPD;
    pd->m_pd.nMinPage = static_cast<WORD>(pInfo->GetMinPage());
    pd->m_pd.nMaxPage = static_cast<WORD>(pInfo->GetMaxPage());
    // Asks for a printer context along with the choice; the result below depends on getting one.
    pd->m_pd.Flags |= PD_RETURNDC;
    if (pInfo->m_bDirect) {
        if (!pd->GetDefaults())
            return FALSE;
    } else if (pd->DoModal() != IDOK) {
        return FALSE;
    }
    return pd->m_pd.hDC != nullptr;
}

void CView::OnFilePrint()
{
    CPrintInfo info;
    // Tells direct printing, which skips the dialog, by the command id in the message being
    // handled.
    info.m_bDirect = GetCurrentMessage()->wParam == MAKELONG(ID_FILE_PRINT_DIRECT, 0);
    if (!OnPreparePrinting(&info) || info.m_pPD->m_pd.hDC == nullptr)
        return;
    CDC dc;
    dc.Attach(info.m_pPD->m_pd.hDC);
    dc.m_bPrinting = TRUE;
    CString title;
    GetParentFrame() != nullptr ? GetParentFrame()->GetWindowText(title) : GetWindowText(title);
    OnBeginPrinting(&dc, &info);
    if (dc.StartDoc(title) > 0) {
        // The last page is read again each round, so OnBeginPrinting or OnPrepareDC may still
        // change it.
        for (info.m_nCurPage = info.GetFromPage(); info.m_nCurPage <= info.GetToPage(); ++info.m_nCurPage) {
            // Comes before StartPage so that stopping here leaves no blank page.
            OnPrepareDC(&dc, &info);
            if (!info.m_bContinuePrinting)
                break;
            dc.StartPage();
            info.m_rectDraw.SetRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
            OnPrint(&dc, &info);
            dc.EndPage();
        }
        dc.EndDoc();
    }
    // Runs even if StartDoc failed, to pair with OnBeginPrinting.
    OnEndPrinting(&dc, &info);
    // Gives the handle back, since the destructor of info deletes it.
    dc.Detach();
}

void CView::OnFilePrintPreview() { OnFilePrint(); }
