#pragma once

/// The framework's static splitter: a grid of panes (views created by class) separated by split
/// bars. Each row and column has an ideal and a minimum size; the last row and column take the
/// space left. Dragging a bar (press, move, release) changes the ideal sizes. Dynamic splitters and
/// scroll bars are left out.

#include "platform/ui/CWnd.h"

#include <vector>

class CCreateContext;

class CSplitterWnd : public CWnd {
    DECLARE_DYNAMIC(CSplitterWnd)

public:
    CSplitterWnd() = default;

    BOOL CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle = WS_CHILD | WS_VISIBLE,
                      UINT nID = AFX_IDW_PANE_FIRST);
    /// Creates a view of the class in a pane with its ideal size; the view gets its initial update
    /// at once when no creation context is given.
    virtual BOOL CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext);
    int IdFromRowCol(int row, int col) const { return static_cast<int>(AFX_IDW_PANE_FIRST) + row * 16 + col; }
    CWnd* GetPane(int row, int col) const;
    int GetRowCount() const { return m_nRows; }
    int GetColumnCount() const { return m_nCols; }
    void SetRowInfo(int row, int cyIdeal, int cyMin);
    void SetColumnInfo(int col, int cxIdeal, int cxMin);
    void GetRowInfo(int row, int& cyCur, int& cyMin) const;
    void GetColumnInfo(int col, int& cxCur, int& cxMin) const;
    /// Places the panes from the row and column sizes.
    virtual void RecalcLayout();

    /// Split bar thickness and outer border, in pixels.
    int m_cxSplitter = 7;
    int m_cySplitter = 7;
    int m_cxBorder = 2;
    int m_cyBorder = 2;

    afx_msg void OnSize(UINT nType, int cx, int cy);
    /// Draws the bars and a sunken edge around each pane, as the framework's splitter does.
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);

protected:
    DECLARE_MESSAGE_MAP()

private:
    struct Info {
        int nIdealSize = 0;
        int nMinSize = 0;
        int nCurSize = 0;
    };
    /// The client area less the visible panes' rectangles, as rectangles that do not overlap.
    std::vector<CRect> UncoveredParts() const;
    /// The bar under a point: (row bar index, -1) or (-1, column bar index); both -1 for none.
    std::pair<int, int> HitBar(CPoint point) const;
    int m_nRows = 0;
    int m_nCols = 0;
    std::vector<Info> m_rows;
    std::vector<Info> m_cols;
    int m_nTrackRow = -1;
    int m_nTrackCol = -1;
    CPoint m_ptTrackStart;
};
