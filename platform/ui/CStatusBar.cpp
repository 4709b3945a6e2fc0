/*
 * Shows a row of text panes as Qt labels in a horizontal layout. Create makes the window and its
 * layout, and SetIndicators then builds the labels together with parallel tables of ids, styles
 * and texts, all sharing one index. OnUpdateCmdUI goes through the panes after the first and lets
 * command handlers show, blank or replace their texts. The window text messages are served from
 * pane 0.
 */
#include "platform/ui/CStatusBar.h"

#include "platform/ui/CCmdUI.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/StringTable.h"
#include "platform/ui/impl/CWndImpl.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>

#include <cstring>

IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

namespace {

// Qt lists children in the order they were made, so index i is the label SetIndicators created for
// entry i. Gives null without a window or for an index out of range.
QLabel* Pane(CWnd* bar, int i)
{
    CWndImpl* p = bar->Impl();
    if (p == nullptr)
        return nullptr;
    const auto labels = p->m_pWidget->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
    return i >= 0 && i < labels.size() ? labels[i] : nullptr;
}

// An indicator pane is shown only while its update handler enables it.
class CStatusCmdUI : public CCmdUI {
public:
    CStatusBar* pBar = nullptr;
    CString text;
    void Enable(BOOL bOn) override
    {
        m_bEnableChanged = TRUE;
        // Disabling blanks the label only; the indicator's text stays in the bar's table, so a
        // later enable can show it again.
        if (QLabel* l = Pane(pBar, static_cast<int>(m_nIndex)))
            l->setText(bOn ? KpQ(text) : QString());
    }
    void SetCheck(int) override {}
    void SetText(LPCTSTR lpszText) override { pBar->SetPaneText(static_cast<int>(m_nIndex), lpszText); }
};

CString IndicatorText(UINT id)
{
    // The string table comes first; the built-in names serve when it has no entry, and an unknown
    // id gives an empty text.
    CString s;
    if (AfxLoadString(id, s))
        return s;
    switch (id) {
    case ID_INDICATOR_CAPS: return "CAP";
    case ID_INDICATOR_NUM: return "NUM";
    case ID_INDICATOR_SCRL: return "SCRL";
    default: return "";
    }
}

} // namespace

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    // The visible and disabled bits lie in the high byte, which is masked off here; they go to
    // CreateEx instead.
    m_dwStyle = dwStyle & 0x00FFFFFF & ~WS_CHILD;
    if (!CWnd::CreateEx(0, "msctls_statusbar32", nullptr, (dwStyle & (WS_VISIBLE | WS_DISABLED)) | WS_CHILD,
                        CRect(0, 0, 0, 0), pParentWnd, nID))
        return FALSE;
    // SetIndicators relies on this layout being a QHBoxLayout when it casts it.
    auto* layout = new QHBoxLayout(Impl()->m_pWidget);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    return TRUE;
}

BOOL CStatusBar::SetIndicators(const UINT* lpIDArray, int nIDCount)
{
    if (m_hWnd == nullptr || nIDCount < 1)
        return FALSE;
    QWidget* w = Impl()->m_pWidget;
    auto* layout = static_cast<QHBoxLayout*>(w->layout());
    // The old labels must go before new ones are made, or Pane would count them first. The loop
    // walks a list of its own, so deleting does not disturb it.
    for (QLabel* l : w->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
        delete l;
    m_ids.assign(lpIDArray, lpIDArray + nIDCount);
    m_styles.assign(m_ids.size(), SBPS_NORMAL);
    m_texts.assign(m_ids.size(), CString());
    m_shown.assign(m_ids.size(), CString());
    for (size_t i = 0; i < m_ids.size(); ++i) {
        auto* l = new QLabel(w);
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // The first pane and separators share the spare width through stretch 1; indicators keep a
        // fixed width and take no part in it.
        if (i == 0 || m_ids[i] == ID_SEPARATOR) {
            m_styles[i] = SBPS_STRETCH | SBPS_NOBORDERS;
            layout->addWidget(l, 1);
        } else {
            m_texts[i] = IndicatorText(m_ids[i]);
            // An indicator pane is as wide as its text, whether it shows it or not, as on Windows.
            l->setFixedWidth(l->fontMetrics().horizontalAdvance(KpQ(m_texts[i])) + 8);
            layout->addWidget(l, 0);
        }
    }
    CString idle;
    AfxLoadString(AFX_IDS_IDLEMESSAGE, idle);
    SetPaneText(0, idle);
    return TRUE;
}

BOOL CStatusBar::SetPaneText(int nIndex, LPCTSTR lpszNewText, BOOL)
{
    QLabel* l = Pane(this, nIndex);
    if (l == nullptr)
        return FALSE;
    // The text is also kept in m_shown, where GetPaneText reads it. A null text counts as empty.
    m_shown[static_cast<size_t>(nIndex)] = lpszNewText != nullptr ? lpszNewText : "";
    l->setText(KpQ(m_shown[static_cast<size_t>(nIndex)]));
    return TRUE;
}

CString CStatusBar::GetPaneText(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_shown[static_cast<size_t>(nIndex)] : CString();
}

void CStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return;
    m_ids[static_cast<size_t>(nIndex)] = nID;
    m_styles[static_cast<size_t>(nIndex)] = nStyle;
    // A stretching pane gets its width from the layout, so cxWidth is ignored for it.
    if (QLabel* l = Pane(this, nIndex); l != nullptr && !(nStyle & SBPS_STRETCH))
        l->setFixedWidth(cxWidth);
}

void CStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const
{
    nID = GetItemID(nIndex);
    nStyle = nIndex >= 0 && nIndex < GetCount() ? m_styles[static_cast<size_t>(nIndex)] : 0;
    // Pane takes a non-const window, but the label is only read here. The width is the one on
    // screen, 0 when there is no such pane.
    QLabel* l = Pane(const_cast<CStatusBar*>(this), nIndex);
    cxWidth = l != nullptr ? l->width() : 0;
}

UINT CStatusBar::GetItemID(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_ids[static_cast<size_t>(nIndex)] : 0;
}

int CStatusBar::CommandToIndex(UINT nIDFind) const
{
    // The first match wins when an id occurs twice, as separators may; -1 means not found.
    for (size_t i = 0; i < m_ids.size(); ++i)
        if (m_ids[i] == nIDFind)
            return static_cast<int>(i);
    return -1;
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHandler)
{
    CStatusCmdUI state;
    state.pBar = this;
    state.m_pOther = this;
    state.m_nIndexMax = static_cast<UINT>(GetCount());
    // Pane 0 holds the message and is no command, so the updates start at 1.
    for (state.m_nIndex = 1; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        state.m_nID = m_ids[state.m_nIndex];
        state.text = m_texts[state.m_nIndex];
        // Lock-key indicators: their state cannot be read, so they show nothing.
        if (state.m_nID >= ID_INDICATOR_EXT && state.m_nID <= ID_INDICATOR_SCRL) {
            state.Enable(FALSE);
            continue;
        }
        // DoUpdate gets FALSE so that it does not disable the pane itself: an indicator without a
        // handler shows its text, whatever bDisableIfNoHandler says.
        if (!state.DoUpdate(pTarget, FALSE))
            state.Enable(TRUE);
        (void)bDisableIfNoHandler;
    }
}

LRESULT CStatusBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETTEXT: SetPaneText(0, reinterpret_cast<LPCTSTR>(lParam)); return TRUE;
    case WM_GETTEXT: {
        const CString s = GetPaneText(0);
        if (wParam == 0 || lParam == 0)
            return 0;
        // The buffer size counts the closing zero: "Ready" into 4 bytes gives "Rea" and returns 3.
        // A size of 0 has returned above, as the subtraction would wrap around.
        const size_t n = std::min(static_cast<size_t>(s.GetLength()), static_cast<size_t>(wParam) - 1);
        std::memcpy(reinterpret_cast<char*>(lParam), static_cast<LPCTSTR>(s), n);
        reinterpret_cast<char*>(lParam)[n] = '\0';
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: return GetPaneText(0).GetLength();
    default: return CControlBar::WindowProc(message, wParam, lParam);
    }
}
