#include "platform/ui/CFrameCloseHold.h"

#include "platform/ui/CFrameWnd.h"
#include "platform/ui/impl/KpFrameData.h"

namespace {

// The frame behind a handle, while the window lives.
CFrameWnd* FrameOf(HWND hWnd)
{
    CWnd* p = hWnd != nullptr && ::IsWindow(hWnd) ? CWnd::FromHandlePermanent(hWnd) : nullptr;
    return p != nullptr && p->IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? static_cast<CFrameWnd*>(p) : nullptr;
}

} // namespace

CFrameCloseHold::CFrameCloseHold(const CWnd& wnd)
{
    if (wnd.m_hWnd == nullptr)
        return;
    if (CFrameWnd* pFrame = FrameOf(wnd.GetTopLevelParent()->m_hWnd)) {
        m_hFrame = pFrame->m_hWnd;
        ++pFrame->FrameData()->closeHolds;
    }
}

CFrameCloseHold::~CFrameCloseHold()
{
    CFrameWnd* pFrame = FrameOf(m_hFrame);
    if (pFrame == nullptr)
        return;
    KpFrameData& data = *pFrame->FrameData();
    if (--data.closeHolds > 0 || !data.closeAsked)
        return;
    data.closeAsked = false;
    // Posted, not sent: the holder's caller (a pane's button handler) returns before its frame goes.
    pFrame->PostMessage(WM_CLOSE);
}
