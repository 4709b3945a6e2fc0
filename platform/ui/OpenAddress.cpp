#include "platform/ui/OpenAddress.h"

#include "platform/l10n/LaRuntime.h"
#include "platform/sys/ShellOpen.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/MessageBox.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>

namespace {

void Say(CWnd* pOwner, const CString& strAddress)
{
    AfxShowMessageBox(pOwner, LaGetStr("No web browser or mail program could open this address:") + "\n" + strAddress,
                      nullptr, MB_ICONWARNING | MB_OK);
}

// Receives the openers' late failures on the user-interface thread; never destroyed, since an
// opener may end after the application is gone.
QObject& UiReceiver()
{
    static QObject* s_pReceiver = [] {
        auto* p = new QObject;
        if (QCoreApplication::instance() != nullptr)
            p->moveToThread(QCoreApplication::instance()->thread());
        return p;
    }();
    return *s_pReceiver;
}

} // namespace

BOOL OpenAddressOrSay(CWnd* pOwner, const CString& strAddress)
{
    const HWND hOwner = pOwner != nullptr ? pOwner->m_hWnd : nullptr;
    QObject* pReceiver = &UiReceiver();
    const auto result = reinterpret_cast<INT_PTR>(
        ShellOpenAndWatch(strAddress, [pReceiver, hOwner, strAddress](BOOL bOpened) {
            if (bOpened)
                return;
            QMetaObject::invokeMethod(
                pReceiver,
                [hOwner, strAddress] {
                    // The owner may have closed meanwhile; once the main window is gone too, the
                    // program is closing and nobody is told.
                    CWnd* pMain = AfxGetMainWnd();
                    if (hOwner == nullptr || ::IsWindow(hOwner))
                        Say(CWnd::FromHandle(hOwner), strAddress);
                    else if (pMain != nullptr && ::IsWindow(pMain->m_hWnd))
                        Say(pMain, strAddress);
                },
                Qt::QueuedConnection);
        }));
    if (result > 32)
        return TRUE;
    Say(pOwner, strAddress);
    return FALSE;
}
