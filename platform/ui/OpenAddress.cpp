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
#include <map>
#include <memory>
#include <mutex>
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

// The addresses whose opener still runs or whose failure box still stands, each with whether it
// failed. Never destroyed: an opener's watcher may let go of its address after the program ended.
struct BusyAddresses {
    std::mutex mutex;
    std::map<std::string, bool> failed;
};

BusyAddresses& Busy()
{
    static BusyAddresses* s_pBusy = new BusyAddresses;
    return *s_pBusy;
}

// Keeps an address busy from its opening until its opener has ended and its failure, if any, has
// been answered: whoever holds the last share of it, the opener's watcher or the told failure.
class CBusyAddress {
public:
    explicit CBusyAddress(std::string strAddress) : m_strAddress(std::move(strAddress)) {}
    ~CBusyAddress()
    {
        BusyAddresses& busy = Busy();
        const std::lock_guard lock(busy.mutex);
        busy.failed.erase(m_strAddress);
    }
    CBusyAddress(const CBusyAddress&) = delete;
    CBusyAddress& operator=(const CBusyAddress&) = delete;

    void Failed()
    {
        BusyAddresses& busy = Busy();
        const std::lock_guard lock(busy.mutex);
        busy.failed[m_strAddress] = true;
    }

    // The address made busy, or null when it is busy already; *pbFailed then tells whether its
    // failure is being told.
    static std::shared_ptr<CBusyAddress> Take(const std::string& strAddress, bool* pbFailed)
    {
        BusyAddresses& busy = Busy();
        const std::lock_guard lock(busy.mutex);
        const auto [it, bNew] = busy.failed.emplace(strAddress, false);
        if (!bNew) {
            *pbFailed = it->second;
            return nullptr;
        }
        return std::make_shared<CBusyAddress>(strAddress);
    }

private:
    std::string m_strAddress;
};

} // namespace

BOOL OpenAddressOrSay(CWnd* pOwner, const CString& strAddress)
{
    // One opener and one box for an address at a time: repeated clicks while an opener is slow to
    // fail would each start another and leave a box apiece to answer.
    bool bFailed = false;
    const std::shared_ptr<CBusyAddress> pBusy = CBusyAddress::Take(strAddress.Str(), &bFailed);
    if (pBusy == nullptr)
        return bFailed ? FALSE : TRUE;
    const HWND hOwner = pOwner != nullptr ? pOwner->m_hWnd : nullptr;
    QObject* pReceiver = &UiReceiver();
    const auto result = reinterpret_cast<INT_PTR>(
        ShellOpenAndWatch(strAddress, [pReceiver, hOwner, strAddress, pBusy](BOOL bOpened) mutable {
            // The watcher keeps no share: the address is free once opened, or once its box is answered.
            const std::shared_ptr<CBusyAddress> pHeld = std::move(pBusy);
            if (bOpened)
                return;
            pHeld->Failed();
            QMetaObject::invokeMethod(
                pReceiver,
                [hOwner, strAddress, pHeld] {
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
    pBusy->Failed();
    Say(pOwner, strAddress);
    return FALSE;
}
