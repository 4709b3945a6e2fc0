/*
 * Builds a dialog window from its template, runs it modally or modeless, and turns Enter, Esc and
 * the close box into commands. Both ways of opening go through CreateFromTemplate, which sends
 * WM_INITDIALOG once the controls exist. DoModal then spins a nested Qt event loop until EndDialog
 * stores the result and quits it. The result, the ended flag and the default id live in the
 * window's CWndImpl, so they last only as long as the window.
 */
#include "platform/ui/CDialog.h"

#include "platform/ui/CModalLoop.h"
#include "platform/ui/CSessionEnd.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/SafeOwner.h"
#include "platform/ui/impl/CWndImpl.h"

#include <QApplication>
#include <QEventLoop>

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
    ON_WM_CLOSE()
    ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
END_MESSAGE_MAP()

namespace {
bool IsPushButton(CWnd* p)
{
    return p != nullptr && (p->SendMessage(WM_GETDLGCODE) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON));
}
} // namespace

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
    m_nIDTemplate = nIDTemplate;
    return CreateFromTemplate(AfxFindDialogTemplate(nIDTemplate), pParentWnd);
}

BOOL CDialog::CreateIndirect(const DIALOGTEMPLATE* pTemplate, CWnd* pParentWnd)
{
    return CreateFromTemplate(pTemplate, pParentWnd);
}

// Returns FALSE if a window already exists, so one object can't hold two. The parent is the
// argument, else the constructor's parent, else the main window.
BOOL CDialog::CreateFromTemplate(const DIALOGTEMPLATE* t, CWnd* pParentWnd)
{
    if (t == nullptr || m_hWnd != nullptr)
        return FALSE;
    m_baseUnits = AfxGetDialogBaseUnits(*t);
    const CRect rc = AfxMapDialogRect(RECT{t->x, t->y, t->x + t->cx, t->y + t->cy}, m_baseUnits);
    CWnd* pParent = pParentWnd != nullptr ? pParentWnd : (m_pParentWnd != nullptr ? m_pParentWnd : AfxGetMainWnd());
    const bool child = (t->dwStyle & WS_CHILD) != 0;
    // WS_VISIBLE is held back until the end, so the user doesn't see the dialog before its
    // controls are made and filled. Only a child keeps the template's position and id.
    if (!CreateEx(0, "#32770", t->lpszCaption, t->dwStyle & ~WS_VISIBLE, child ? rc.left : 0, child ? rc.top : 0,
                  rc.Width(), rc.Height(), pParent != nullptr ? pParent->m_hWnd : nullptr,
                  child ? reinterpret_cast<HMENU>(static_cast<UINT_PTR>(t->nID)) : nullptr))
        return FALSE;
    Impl()->m_nBackground = COLOR_BTNFACE;
    Impl()->m_bDialog = true;
    kp_ui::CreateDialogControls(this, *t);
    if (!child)
        CenterWindow(pParent); // dialogs without a position open over their owner
    // A default push button of the template is the dialog's default id.
    for (CWnd* p = GetWindow(GW_CHILD); p != nullptr; p = p->GetWindow(GW_HWNDNEXT))
        if (p->SendMessage(WM_GETDLGCODE) & DLGC_DEFPUSHBUTTON) {
            Impl()->m_nDefId = p->GetDlgCtrlID();
            break;
        }
    // An OnInitDialog override may destroy the window, so the handle is kept aside to test
    // afterwards.
    const HWND h = m_hWnd;
    const BOOL focusFirst = static_cast<BOOL>(SendMessage(WM_INITDIALOG, 0, 0));
    if (!::IsWindow(h))
        return FALSE;
    // An override that sets the focus itself returns FALSE, and its choice is then left alone.
    if (focusFirst) {
        if (CWnd* first = GetNextDlgTabItem(nullptr))
            first->SetFocus();
    }
    if (t->dwStyle & WS_VISIBLE)
        ShowWindow(SW_SHOW);
    return TRUE;
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) { return OnInitDialog(); }

// Loads the members into the controls; TRUE asks for the focus on the first tab stop.
BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

INT_PTR CDialog::DoModal()
{
    // Nobody is left to answer it: the session ends, or a frame's close waits for the modal loops.
    if (CSessionEnd::IsEnding() || CModalLoop::CloseWaits())
        return IDCANCEL;
    const DIALOGTEMPLATE* t = AfxFindDialogTemplate(m_nIDTemplate);
    CWnd* pOwner = AfxGetSafeOwner(m_pParentWnd);
    // The owner may go while the dialog runs (its object with it): afterwards only its handle is asked.
    const HWND hOwner = pOwner != nullptr ? pOwner->m_hWnd : nullptr;
    // Set before creation, so that EndDialog called from OnInitDialog already takes the modal
    // path. The ended flag then skips the loop below and its result is returned.
    m_bModal = true;
    CWndImpl* pOwnerImpl = pOwner != nullptr ? pOwner->Impl() : nullptr;
    KpCancelModes();
    if (!CreateFromTemplate(t, pOwner)) {
        m_bModal = false;
        return -1;
    }
    CWndImpl* p = Impl();
    if (!p->m_bModalEnded) {
        QWidget* top = p->Outer();
        top->setWindowModality(pOwnerImpl != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
        ShowWindow(SW_SHOW);
        // Shown is not yet active: the window manager may leave the keyboard with the owner.
        SetActiveWindow();
        // Keeps a focus that OnInitDialog placed inside the dialog.
        if (CWnd* focus = GetFocus(); focus == nullptr || !IsChild(focus)) {
            if (CWnd* first = GetNextDlgTabItem(nullptr))
                first->SetFocus();
        }
        QEventLoop loop;
        // A frame's close meanwhile ends the dialog as Cancel, and waits for its caller.
        const CModalLoop modal([this] { EndDialog(IDCANCEL); });
        // The window can be destroyed while the loop runs. The destroyed signal then quits the
        // loop, and the guard keeps the property from being cleared on a dead object.
        QPointer<CWndImpl> guard(p);
        QObject::connect(p, &QObject::destroyed, &loop, &QEventLoop::quit);
        p->setProperty("kpModalLoop", QVariant::fromValue<void*>(&loop));
        // Showing and activating may already have run a handler that ended the dialog. EndDialog
        // had no loop to quit at that time, so starting one now would hang.
        if (!p->m_bModalEnded)
            loop.exec(QEventLoop::DialogExec);
        // The loop is a local variable; a pointer left behind would dangle.
        if (!guard.isNull())
            p->setProperty("kpModalLoop", QVariant());
    }
    // Read before DestroyWindow, as the result goes with the window. A dialog destroyed from
    // elsewhere counts as cancelled.
    const int result = CWndImpl::IsLive(p) ? p->m_nModalResult : IDCANCEL;
    m_bModal = false;
    if (m_hWnd != nullptr)
        DestroyWindow();
    if (hOwner != nullptr && ::IsWindow(hOwner))
        CWnd::FromHandle(hOwner)->SetActiveWindow();
    return result;
}

// Never destroys the window: DoModal does so after its loop, while a modeless dialog stays hidden
// until its owner destroys it.
void CDialog::EndDialog(int nResult)
{
    CWndImpl* p = Impl();
    if (p == nullptr)
        return;
    p->m_nModalResult = nResult;
    p->m_bModalEnded = true;
    if (m_bModal) {
        ShowWindow(SW_HIDE);
        if (auto* loop = static_cast<QEventLoop*>(p->property("kpModalLoop").value<void*>()))
            loop->quit();
    } else {
        ShowWindow(SW_HIDE);
    }
}

void CDialog::OnOK()
{
    // When a check fails the dialog stays open, with the user already told why.
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

// Goes through WM_COMMAND, so the close box reaches the same handler as the Cancel button,
// overrides included.
void CDialog::OnClose() { SendMessage(WM_COMMAND, MAKELONG(IDCANCEL, BN_CLICKED), 0); }

// TRUE means the key is used up. Only keys meant for this dialog or a window inside it are
// handled.
BOOL CDialog::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message != WM_KEYDOWN || (pMsg->wParam != VK_RETURN && pMsg->wParam != VK_ESCAPE))
        return FALSE;
    CWnd* pTarget = CWnd::FromHandle(pMsg->hwnd);
    if (pTarget == nullptr || (pTarget->m_hWnd != m_hWnd && !IsChild(pTarget)))
        return FALSE;
    // An open drop-down list takes its own keys.
    if (QApplication::activePopupWidget() != nullptr)
        return FALSE;
    if (pMsg->wParam == VK_ESCAPE) {
        CWnd* pCancel = GetDlgItem(IDCANCEL);
        // A disabled Cancel button blocks Esc as well. With no such button, IDCANCEL is still
        // sent.
        if (pCancel != nullptr && !pCancel->IsWindowEnabled())
            return TRUE;
        SendMessage(WM_COMMAND, MAKELONG(IDCANCEL, BN_CLICKED),
                    reinterpret_cast<LPARAM>(pCancel ? pCancel->m_hWnd : nullptr));
        return TRUE;
    }
    // A control that wants all keys, such as a multi-line edit, keeps Enter. Esc was handled above
    // and doesn't get this exception.
    if (pTarget->m_hWnd != m_hWnd && (pTarget->SendMessage(WM_GETDLGCODE) & DLGC_WANTALLKEYS))
        return FALSE;
    CWnd* pButton = IsPushButton(pTarget) ? pTarget : GetDlgItem(static_cast<int>(LOWORD(GetDefID())));
    // Without a button for the default id the id is sent anyway, so a dialog with no OK button
    // still gets OnOK on Enter.
    const int id = pButton != nullptr ? pButton->GetDlgCtrlID() : static_cast<int>(LOWORD(GetDefID()));
    if (pButton != nullptr && !pButton->IsWindowEnabled()) {
        MessageBeep(0);
        return TRUE;
    }
    SendMessage(WM_COMMAND, MAKELONG(id, BN_CLICKED), reinterpret_cast<LPARAM>(pButton ? pButton->m_hWnd : nullptr));
    return TRUE;
}

void CDialog::MapDialogRect(LPRECT lpRect) const { *lpRect = AfxMapDialogRect(*lpRect, m_baseUnits); }

void CDialog::NextDlgCtrl() const
{
    if (CWnd* p = GetNextDlgTabItem(GetFocus(), FALSE))
        p->SetFocus();
}

void CDialog::PrevDlgCtrl() const
{
    if (CWnd* p = GetNextDlgTabItem(GetFocus(), TRUE))
        p->SetFocus();
}

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl)
{
    if (pWndCtrl != nullptr)
        pWndCtrl->SetFocus();
}

void CDialog::SetDefID(UINT nID)
{
    if (CWndImpl* p = Impl()) {
        // The look of the default moves with it, as the dialog manager does with BM_SETSTYLE.
        if (CWnd* old = GetDlgItem(p->m_nDefId);
            old != nullptr && (old->SendMessage(WM_GETDLGCODE) & DLGC_DEFPUSHBUTTON))
            old->SendMessage(BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        // Stored even if no push button has this id; Enter then sends it as a plain command.
        p->m_nDefId = static_cast<int>(nID);
        if (CWnd* now = GetDlgItem(static_cast<int>(nID)); now != nullptr && IsPushButton(now))
            now->SendMessage(BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    }
}

// The id is in the low word and a marker in the high word: id 1 gives 0x534B0001, so callers must
// take LOWORD. Without a window the id is IDOK.
DWORD CDialog::GetDefID() const
{
    CWndImpl* p = Impl();
    return MAKELONG(p != nullptr ? p->m_nDefId : IDOK, 0x534B); // DC_HASDEFID
}
