#pragma once

/// A static splitter whose bars can be locked: while locked, presses on the bars are ignored and
/// mouse moves get the default handling, so the panes keep the layout their container gives them.

#include "platform/ui/CSplitterWnd.h"

class CFixedSplitterWnd : public CSplitterWnd {
public:
    CFixedSplitterWnd() = default;
    ~CFixedSplitterWnd() override = default;

    void SetLocked(BOOL bLocked) { m_bLocked = bLocked; }
    BOOL IsLocked() const { return m_bLocked; }

    /// Puts a new view of the class into a pane; FALSE when the pane already shows that class (or
    /// one derived from it), or when the new view cannot be created (the pane is then empty).
    BOOL ReplaceView(int row, int col, CRuntimeClass* pViewClass, SIZE size);

    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);

protected:
    DECLARE_MESSAGE_MAP()

private:
    BOOL m_bLocked = FALSE;
};
