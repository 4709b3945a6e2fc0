/*
 * Answers the idle update message by running the subclass's OnUpdateCmdUI against the bar's frame.
 */
#include "platform/ui/CControlBar.h"

#include "platform/ui/CFrameWnd.h"

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM)
{
    CFrameWnd* frame = GetParentFrame();
    if (frame == nullptr)
        frame = dynamic_cast<CFrameWnd*>(GetParent());
    // Hidden bars are skipped, so their items may be stale until the next update after showing.
    if (frame != nullptr && IsWindowVisible())
        OnUpdateCmdUI(frame, static_cast<BOOL>(wParam));
    return 0;
}
