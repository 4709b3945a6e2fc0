/*
 * Shows a toolbar as a row of Qt buttons in the window's widget and lets it answer the Windows
 * toolbar messages. The id list, the sizes and the three image lists are the lasting state; a
 * change to one of them makes Rebuild delete the buttons and create new ones, so enabled and
 * checked states, which live in the buttons' actions, start afresh. Clicks and hovering go to the
 * parent frame as messages, and states come back through OnUpdateCmdUI or the TB_ messages.
 * CreateEx has to run before SetButtons, because it makes the window and the layout that Rebuild
 * fills.
 */
#include "platform/ui/CToolBar.h"

#include "platform/gdi/CImageList.h"
#include "platform/gdi/GdiQtBridge.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/ResourceTable.h"
#include "platform/ui/StringTable.h"
#include "platform/ui/impl/CWndImpl.h"
#include "platform/ui/impl/KpFrameData.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QToolButton>

IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

namespace {

// The update object of one toolbar button: it sets the button's shared action.
class CToolCmdUI : public CCmdUI {
public:
    // OnUpdateCmdUI points this at the next button before each DoUpdate; a button without an
    // action is left as it is.
    QToolButton* pButton = nullptr;
    void Enable(BOOL bOn) override
    {
        if (pButton != nullptr && pButton->defaultAction() != nullptr)
            pButton->defaultAction()->setEnabled(bOn != FALSE);
        // Recorded even when there is no action to change, so the update pass can tell that the
        // state was set.
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int nCheck) override
    {
        if (pButton != nullptr && pButton->defaultAction() != nullptr) {
            // Qt ignores setChecked on an action that is not checkable, so this comes first. A
            // value of 2 (indeterminate) shows as checked.
            pButton->defaultAction()->setCheckable(true);
            pButton->defaultAction()->setChecked(nCheck != 0);
        }
    }
    void SetRadio(BOOL bOn) override { SetCheck(bOn ? 1 : 0); }
    // Ignored, so the button keeps the text and tip that Rebuild took from the string table.
    void SetText(LPCTSTR) override {}
};

// The pointer leaving a button takes its prompt away: the status bar shows the idle text again.
class KpLeaveFilter : public QObject {
public:
    KpLeaveFilter(HWND hFrame, QObject* pParent) : QObject(pParent), m_hFrame(hFrame) {}

protected:
    // Returning false passes the event on, so the button still handles the leave itself.
    bool eventFilter(QObject*, QEvent* e) override
    {
        // The filter holds only a handle, so it checks that the frame's window still exists before
        // sending.
        if (e->type() == QEvent::Leave && ::IsWindow(m_hFrame))
            ::SendMessage(m_hFrame, WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE, 0);
        return false;
    }

private:
    HWND m_hFrame;
};

// Makes the action as a child of the button, so that both go together when Rebuild deletes the
// button. The lambdas copy the frame's handle and the id and hold no pointer to the frame object.
QAction* ButtonAction(CFrameWnd* pFrame, UINT nID, QToolButton* pButton)
{
    auto* a = new QAction(pButton);
    const HWND h = pFrame->m_hWnd;
    // The high word 0 is the notification code of a menu command, so the frame handles a click
    // like a menu choice.
    QObject::connect(a, &QAction::triggered, [h, nID]() { ::SendMessage(h, WM_COMMAND, MAKELONG(nID, 0), 0); });
    // QToolButton makes its default action emit this when the pointer enters; KpLeaveFilter undoes
    // the prompt on the way out.
    QObject::connect(a, &QAction::hovered, [h, nID]() { ::SendMessage(h, WM_SETMESSAGESTRING, nID, 0); });
    pButton->installEventFilter(new KpLeaveFilter(h, pButton));
    return a;
}

// Gives a null pixmap when there is no list or no picture at the index; Rebuild takes that as the
// sign to use text or a fallback.
QPixmap Image(CImageList* pList, int i)
{
    const QImage img = pList != nullptr ? KpGdiQtImageListImage(pList->m_hImageList, i) : QImage();
    return img.isNull() ? QPixmap() : QPixmap::fromImage(img);
}

} // namespace

BOOL CToolBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    return CreateEx(pParentWnd, 0, dwStyle, CRect(0, 0, 0, 0), nID);
}

BOOL CToolBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, CRect, UINT nID)
{
    // The mask drops the top byte, which holds WS_CHILD, WS_VISIBLE and WS_DISABLED, and leaves
    // the bar's own CBRS_ flags. The window style below gets the visible and disabled bits
    // directly from dwStyle.
    m_dwStyle = dwStyle & 0x00FFFFFF & ~WS_CHILD;
    const DWORD ws = (dwStyle & (WS_VISIBLE | WS_DISABLED)) | WS_CHILD | (dwCtrlStyle & 0xFFFF);
    if (!CWnd::CreateEx(0, "ToolbarWindow32", nullptr, ws, CRect(0, 0, 0, 0), pParentWnd, nID))
        return FALSE;
    // Constructing the layout with the widget installs it there; Rebuild relies on finding a
    // QHBoxLayout.
    auto* layout = new QHBoxLayout(Impl()->m_pWidget);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(0);
    layout->addStretch(1);
    return TRUE;
}

BOOL CToolBar::LoadToolBar(UINT nIDResource)
{
    const TOOLBARRESOURCE* r = AfxFindToolBar(nIDResource);
    if (r == nullptr)
        return FALSE;
    // The margins around a 16 x 15 image give a 23 x 22 button, the same as the default sizes.
    // Setting the sizes first means the new buttons are made with them.
    SetSizes(CSize(r->cx + 7, r->cy + 6), CSize(r->cx, r->cy));
    return SetButtons(r->buttons.data(), static_cast<int>(r->buttons.size()));
}

BOOL CToolBar::SetButtons(const UINT* lpIDArray, int nIDCount)
{
    if (m_hWnd == nullptr || nIDCount < 0)
        return FALSE;
    m_buttons.assign(lpIDArray, lpIDArray + nIDCount);
    // m_styles runs parallel to m_buttons, index by index; the style accessors check only the
    // length of m_buttons, so both must change together.
    m_styles.clear();
    for (UINT id : m_buttons)
        m_styles.push_back(id == ID_SEPARATOR ? TBBS_SEPARATOR : TBBS_BUTTON);
    Rebuild();
    return TRUE;
}

void CToolBar::SetSizes(SIZE sizeButton, SIZE sizeImage)
{
    m_sizeButton = sizeButton;
    m_sizeImage = sizeImage;
    if (m_hWnd != nullptr)
        Rebuild();
}

void CToolBar::Rebuild()
{
    QWidget* w = Impl()->m_pWidget;
    auto* layout = static_cast<QHBoxLayout*>(w->layout());
    // takeAt hands over the item, so it must be deleted here. Deleting the widget also deletes its
    // action and leave filter; for spacing and stretch items widget() is null and that delete does
    // nothing.
    while (layout->count() > 0) {
        QLayoutItem* item = layout->takeAt(0);
        delete item->widget();
        delete item;
    }
    // Without a frame as direct parent the buttons get no action, so they send no commands and the
    // enable and check messages return FALSE.
    auto* frame = dynamic_cast<CFrameWnd*>(GetParent());
    // Counts pictures, not positions, since separators have none: for a button, a separator and a
    // button, the second button has index 2 but uses picture 1.
    int image = 0;
    for (UINT id : m_buttons) {
        if (id == ID_SEPARATOR) {
            layout->addSpacing(8);
            continue;
        }
        auto* b = new QToolButton(w);
        b->setAutoRaise(true);
        b->setFixedSize(m_sizeButton.cx, m_sizeButton.cy);
        b->setIconSize(QSize(m_sizeImage.cx, m_sizeImage.cy));
        // The link from a button back to its command; GetItemRect, OnUpdateCmdUI and WindowProc
        // find buttons by it.
        b->setProperty("kpCommand", id);
        if (frame != nullptr) {
            // The button's own action: it sends the command and shows the prompt as the menu's
            // does, but a menu that names the command does not rename the button.
            QAction* a = ButtonAction(frame, id, b);
            CString s;
            AfxLoadString(id, s);
            // For "Open a file\nOpen" the newline is at 11, so the tip is what starts at 12,
            // "Open". Without a newline the whole string becomes the text.
            const int nl = s.Find('\n');
            if (nl >= 0)
                a->setToolTip(KpQ(s.Mid(nl + 1)));
            // Until a menu names it, the action shows its tip (or prompt) as its text.
            if (a->text().isEmpty())
                a->setText(KpQ(nl >= 0 ? s.Mid(nl + 1) : s));
            b->setDefaultAction(a);
        }
        QIcon icon;
        const QPixmap normal = Image(m_pNormal, image);
        if (!normal.isNull()) {
            icon.addPixmap(normal, QIcon::Normal);
            const QPixmap hot = Image(m_pHot, image);
            // Without a hot picture the normal one is used; without a disabled one Qt derives a
            // greyed picture from the normal one.
            icon.addPixmap(hot.isNull() ? normal : hot, QIcon::Active);
            const QPixmap disabled = Image(m_pDisabled, image);
            if (!disabled.isNull())
                icon.addPixmap(disabled, QIcon::Disabled);
            b->setIcon(icon);
            // The button copies its icon from the default action whenever the action changes, so
            // an icon set on the button alone would be lost at the next enable or check.
            if (b->defaultAction() != nullptr)
                b->defaultAction()->setIcon(icon);
        }
        b->setToolButtonStyle(normal.isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
        if (normal.isNull()) {
            // Without an image the button is as wide as its text.
            b->setMinimumSize(m_sizeButton.cx, m_sizeButton.cy);
            // Releases the width that setFixedSize pinned above, while the height stays fixed.
            b->setMaximumSize(QWIDGETSIZE_MAX, m_sizeButton.cy);
        }
        layout->addWidget(b);
        ++image;
    }
    layout->addStretch(1);
    // The 4 is the layout's top and bottom margins of 2 each: 22 high buttons need 26.
    w->setMinimumHeight(m_sizeButton.cy + 4);
}

CToolBarCtrl& CToolBar::GetToolBarCtrl() const
{
    // Refreshed on each call, so the control follows the current window; before creation its
    // handle is null.
    m_ctrl.m_hWnd = m_hWnd;
    return m_ctrl;
}

// The index counts separators too; the first match wins, and -1 means the id is not there.
int CToolBar::CommandToIndex(UINT nIDFind) const
{
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i] == nIDFind)
            return static_cast<int>(i);
    return -1;
}

UINT CToolBar::GetItemID(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_buttons[static_cast<size_t>(nIndex)] : 0;
}

// The rectangle is relative to the toolbar's widget. It stays empty for a bad index and for a
// separator, which has no button.
void CToolBar::GetItemRect(int nIndex, LPRECT lpRect) const
{
    *lpRect = RECT{0, 0, 0, 0};
    QWidget* w = Impl() != nullptr ? Impl()->m_pWidget.data() : nullptr;
    if (w == nullptr || nIndex < 0 || nIndex >= GetCount())
        return;
    for (QToolButton* b : w->findChildren<QToolButton*>())
        if (b->property("kpCommand").toUInt() == m_buttons[static_cast<size_t>(nIndex)]) {
            // QRect's right and bottom are inclusive, RECT's are not: a button at 2 with width 23
            // has right() 24 and gives 25.
            const QRect g = b->geometry();
            *lpRect = RECT{g.left(), g.top(), g.right() + 1, g.bottom() + 1};
        }
}

UINT CToolBar::GetButtonStyle(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_styles[static_cast<size_t>(nIndex)] : 0;
}

void CToolBar::SetButtonStyle(int nIndex, UINT nStyle)
{
    if (nIndex >= 0 && nIndex < GetCount())
        m_styles[static_cast<size_t>(nIndex)] = nStyle;
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHandler)
{
    QWidget* w = Impl() != nullptr ? Impl()->m_pWidget.data() : nullptr;
    if (w == nullptr)
        return;
    CToolCmdUI state;
    state.m_pOther = this;
    const auto buttons = w->findChildren<QToolButton*>();
    // Separators have no button, so the indexes in this pass differ from those of CommandToIndex.
    state.m_nIndexMax = static_cast<UINT>(buttons.size());
    for (QToolButton* b : buttons) {
        state.pButton = b;
        state.m_nID = b->property("kpCommand").toUInt();
        state.DoUpdate(pTarget, bDisableIfNoHandler);
        ++state.m_nIndex;
    }
}

LRESULT CToolBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    QWidget* w = Impl() != nullptr ? Impl()->m_pWidget.data() : nullptr;
    // Looks up by command id, not by index; null when no button has the id or the button has no
    // action.
    auto findAction = [&](UINT id) -> QAction* {
        if (w != nullptr)
            for (QToolButton* b : w->findChildren<QToolButton*>())
                if (b->property("kpCommand").toUInt() == id)
                    return b->defaultAction();
        return nullptr;
    };
    // lParam carries a CImageList pointer, not an image list handle. The slot must change before
    // Rebuild, which reads the pictures from it; the old list is not deleted but returned to the
    // sender.
    auto swap = [&](CImageList*& slot) {
        CImageList* old = slot;
        slot = reinterpret_cast<CImageList*>(lParam);
        Rebuild();
        return reinterpret_cast<LRESULT>(old);
    };
    switch (message) {
    case TB_SETIMAGELIST: return swap(m_pNormal);
    case TB_SETHOTIMAGELIST: return swap(m_pHot);
    case TB_SETDISABLEDIMAGELIST: return swap(m_pDisabled);
    case TB_GETIMAGELIST: return reinterpret_cast<LRESULT>(m_pNormal);
    case TB_GETHOTIMAGELIST: return reinterpret_cast<LRESULT>(m_pHot);
    case TB_GETDISABLEDIMAGELIST: return reinterpret_cast<LRESULT>(m_pDisabled);
    case TB_BUTTONCOUNT: return GetCount();
    case TB_ENABLEBUTTON:
    case TB_CHECKBUTTON:
        if (QAction* a = findAction(static_cast<UINT>(wParam))) {
            if (message == TB_ENABLEBUTTON) {
                a->setEnabled(lParam != 0);
            } else {
                a->setCheckable(true);
                a->setChecked(lParam != 0);
            }
            return TRUE;
        }
        return FALSE;
    case TB_ISBUTTONENABLED: {
        QAction* a = findAction(static_cast<UINT>(wParam));
        return a != nullptr && a->isEnabled();
    }
    case TB_ISBUTTONCHECKED: {
        QAction* a = findAction(static_cast<UINT>(wParam));
        return a != nullptr && a->isChecked();
    }
    default: return CControlBar::WindowProc(message, wParam, lParam);
    }
}
