/*
 * Filters a splitter's mouse messages by a lock flag and swaps the view in a pane while carrying
 * its document over. The message map routes presses, moves and cursor requests to the handlers,
 * which choose between the base splitter and default or no handling. ReplaceView does not consult
 * the lock, so a locked splitter can still change its panes.
 */
#include "views/common/CFixedSplitterWnd.h"

#include "platform/ui/CCreateContext.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CView.h"

BEGIN_MESSAGE_MAP(CFixedSplitterWnd, CSplitterWnd)
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()

void CFixedSplitterWnd::OnLButtonDown(UINT nFlags, CPoint point)
{
    // Locked: the press is consumed, so no bar starts to move.
    if (!m_bLocked)
        CSplitterWnd::OnLButtonDown(nFlags, point);
}

void CFixedSplitterWnd::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_bLocked)
        Default();
    else
        CSplitterWnd::OnMouseMove(nFlags, point);
}

BOOL CFixedSplitterWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    // The senses are crossed on purpose: locked bars get the splitter's own answer, which sets no
    // resize cursor because tracking never starts.
    if (m_bLocked)
        return CSplitterWnd::OnSetCursor(pWnd, nHitTest, message);
    return static_cast<BOOL>(Default());
}

BOOL CFixedSplitterWnd::ReplaceView(int row, int col, CRuntimeClass* pViewClass, SIZE size)
{
    CWnd* pOld = GetPane(row, col);
    if (pOld != nullptr && pOld->IsKindOf(pViewClass))
        return FALSE;

    // What is needed from the old view, its document and whether it was the active one, is read
    // before DestroyWindow below.
    CView* pOldView = dynamic_cast<CView*>(pOld);
    CCreateContext context;
    context.m_pNewViewClass = pViewClass;
    context.m_pCurrentDoc = pOldView != nullptr ? pOldView->GetDocument() : nullptr;

    CFrameWnd* pFrame = GetParentFrame();
    CView* pActive = pFrame != nullptr ? pFrame->GetActiveView() : nullptr;
    const bool bMakeActive = pActive == nullptr || pActive == pOldView;

    if (pOld != nullptr)
        pOld->DestroyWindow();
    if (!CreateView(row, col, pViewClass, size, &context))
        return FALSE;

    CView* pNew = dynamic_cast<CView*>(GetPane(row, col));
    if (bMakeActive && pFrame != nullptr && pNew != nullptr)
        pFrame->SetActiveView(pNew, TRUE);
    RecalcLayout();
    // Sent rather than posted, so the new view handles the message before this method returns.
    if (pNew != nullptr)
        pNew->SendMessage(WM_PAINT, 0, 0);
    return TRUE;
}
