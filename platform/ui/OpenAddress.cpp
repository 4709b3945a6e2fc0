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
#include <memory>
#include <mutex>
#include <set>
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

// The addresses whose failure box stands or is on its way. Never destroyed: an opener's watcher
// may end after the program did.
struct ToldAddresses {
    std::mutex mutex;
    std::set<std::string> told;
};

ToldAddresses& Told()
{
    static ToldAddresses* s_pTold = new ToldAddresses;
    return *s_pTold;
}

// An address's failure being told, from the opener's failure until its box is answered: while it
// is, a click on the address starts nothing, and another opener's failure for it is not told again.
class CToldAddress {
public:
    CToldAddress(const CToldAddress&) = delete;
    CToldAddress& operator=(const CToldAddress&) = delete;
    ~CToldAddress()
    {
        ToldAddresses& told = Told();
        const std::lock_guard lock(told.mutex);
        told.told.erase(m_strAddress);
    }

    // The address's failure to tell, or null when it is being told already.
    static std::shared_ptr<CToldAddress> Take(const std::string& strAddress)
    {
        ToldAddresses& told = Told();
        const std::lock_guard lock(told.mutex);
        if (!told.told.insert(strAddress).second)
            return nullptr;
        return std::shared_ptr<CToldAddress>(new CToldAddress(strAddress));
    }

    static bool IsTold(const std::string& strAddress)
    {
        ToldAddresses& told = Told();
        const std::lock_guard lock(told.mutex);
        return told.told.contains(strAddress);
    }

private:
    explicit CToldAddress(std::string strAddress) : m_strAddress(std::move(strAddress)) {}
    std::string m_strAddress;
};

// Tells an opener's late failure from the message loop: to the owner, to the main window once the
// owner is gone, to nobody once that is gone too (the program is closing).
void SayLater(QObject* pReceiver, HWND hOwner, const CString& strAddress)
{
    std::shared_ptr<CToldAddress> pTold = CToldAddress::Take(strAddress.Str());
    if (pTold == nullptr)
        return;
    QMetaObject::invokeMethod(
        pReceiver,
        [hOwner, strAddress, pTold] {
            CWnd* pMain = AfxGetMainWnd();
            if (hOwner == nullptr || ::IsWindow(hOwner))
                Say(CWnd::FromHandle(hOwner), strAddress);
            else if (pMain != nullptr && ::IsWindow(pMain->m_hWnd))
                Say(pMain, strAddress);
        },
        Qt::QueuedConnection);
}

} // namespace

BOOL OpenAddressOrSay(CWnd* pOwner, const CString& strAddress)
{
    // Every click opens the address again: an opener may last as long as the browser it started.
    // Only the failure is told once at a time, so that quick clicks that fail stack no boxes.
    if (CToldAddress::IsTold(strAddress.Str()))
        return FALSE;
    const HWND hOwner = pOwner != nullptr ? pOwner->m_hWnd : nullptr;
    QObject* pReceiver = &UiReceiver();
    const auto result = reinterpret_cast<INT_PTR>(
        ShellOpenAndWatch(strAddress, [pReceiver, hOwner, strAddress](BOOL bOpened) {
            if (!bOpened)
                SayLater(pReceiver, hOwner, strAddress);
        }));
    if (result > 32)
        return TRUE;
    if (const std::shared_ptr<CToldAddress> pTold = CToldAddress::Take(strAddress.Str()))
        Say(pOwner, strAddress);
    return FALSE;
}
