#include "platform/ui/MessageBox.h"

#include "platform/ui/CModalLoop.h"
#include "platform/ui/CSessionEnd.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/SafeOwner.h"
#include "platform/ui/StringTable.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/impl/CWndImpl.h"
#include "platform/ui/impl/UiGlobals.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace {

AfxMessageBoxHook& Hook()
{
    static AfxMessageBoxHook hook;
    return hook;
}

struct ButtonSpec {
    QMessageBox::StandardButton button;
    int id;
};

} // namespace

void AfxSetMessageBoxHook(AfxMessageBoxHook hook) { Hook() = std::move(hook); }

int AfxShowMessageBox(CWnd* pOwner, LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType, bool* pbAnswered)
{
    bool bUnasked = false;
    bool& bAnswered = pbAnswered != nullptr ? *pbAnswered : bUnasked;
    bAnswered = false;
    CString caption = lpszCaption != nullptr ? CString(lpszCaption) : CString(AfxGetAppName());
    const CString text = lpszText != nullptr ? lpszText : "";
    pOwner = AfxGetSafeOwner(pOwner);
    static const std::vector<std::vector<ButtonSpec>> kinds = {
        {{QMessageBox::Ok, IDOK}},
        {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}},
        {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}},
        {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}},
        {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}},
        {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}},
    };
    const UINT kind = (nType & MB_TYPEMASK) < kinds.size() ? (nType & MB_TYPEMASK) : 0;
    // The close box answers Cancel where there is one, else the only button; so does a box whose
    // owner went, and a box asked for while the session ends, which nobody could answer.
    const int closed = kind == 0 ? IDOK : (kind == 4 ? IDNO : IDCANCEL);
    if (CSessionEnd::IsEnding() || CModalLoop::CloseWaits())
        return closed;
    KpCancelModes();
    if (Hook()) {
        bAnswered = true;
        return Hook()(pOwner, text, caption, nType);
    }

    QWidget* owner = pOwner != nullptr ? kp_ui::WidgetOf(pOwner) : nullptr;
    // A child of its owner's window, so it never outlives it: the owner's destruction ends its run
    // (CWnd::DestroyWindow) and takes the box with the owner's widgets.
    const QPointer<QMessageBox> box = new QMessageBox(owner != nullptr ? owner->window() : nullptr);
    box->setWindowTitle(KpQ(caption));
    box->setText(KpQ(text));
    switch (nType & MB_ICONMASK) {
    case MB_ICONERROR: box->setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box->setIcon(QMessageBox::Question); break;
    case MB_ICONWARNING: box->setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box->setIcon(QMessageBox::Information); break;
    default: break;
    }
    QMessageBox::StandardButtons buttons;
    for (const ButtonSpec& b : kinds[kind])
        buttons |= b.button;
    box->setStandardButtons(buttons);
    const QPointer<QWidget> ownerTop = owner != nullptr ? owner->window() : nullptr;
    bool bEnded = false;
    {
        // A frame's close meanwhile ends the box as its close box would, and waits for its caller.
        const CModalLoop modal([box, &bEnded] {
            bEnded = true;
            if (!box.isNull())
                box->reject();
        });
        box->exec();
    }
    const auto clicked = box.isNull() ? QMessageBox::NoButton : box->standardButton(box->clickedButton());
    // The session's end leaves the box with nothing clicked; a close or its owner's end, by the program.
    bAnswered = !bEnded && clicked != QMessageBox::NoButton;
    delete box.data();
    // The keyboard goes back to the window the box stood for, as after a modal dialog.
    if (!ownerTop.isNull() && ownerTop->isVisible())
        ownerTop->activateWindow();
    for (const ButtonSpec& b : kinds[kind])
        if (b.button == clicked)
            return b.id;
    return closed;
}

int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT) { return AfxShowMessageBox(nullptr, lpszText, nullptr, nType); }

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT)
{
    CString text;
    AfxLoadString(nIDPrompt, text);
    return AfxShowMessageBox(nullptr, text, nullptr, nType);
}
