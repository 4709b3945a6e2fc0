#include "platform/ui/OpenAddress.h"

#include "platform/l10n/LaRuntime.h"
#include "platform/sys/ShellOpen.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/MessageBox.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>

#include <charconv>
#include <string>

namespace {

// A mail address as the user reads it: its %XX escapes decoded, apart from control characters
// other than line breaks, which stay as written. Any other address is shown as it is opened.
CString Readable(const CString& strAddress)
{
    if (strAddress.Left(7).CompareNoCase("mailto:") != 0)
        return strAddress;
    const std::string& s = strAddress.Str();
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        unsigned int byte = 0;
        const char* pHex = s.data() + i + 1;
        const bool bEscape = s[i] == '%' && i + 2 < s.size() &&
                             std::from_chars(pHex, pHex + 2, byte, 16).ptr == pHex + 2 &&
                             ((byte >= 0x20 && byte != 0x7F) || byte == '\n');
        if (!bEscape) {
            out += s[i];
            continue;
        }
        out += static_cast<char>(byte);
        i += 2;
    }
    return CString(out.c_str());
}

void Say(CWnd* pOwner, const CString& strAddress)
{
    AfxShowMessageBox(pOwner,
                      LaGetStr("No web browser or mail program could open this address:") + "\n" + Readable(strAddress),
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
