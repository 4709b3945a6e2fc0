#include "platform/ui/OpenAddress.h"

#include "platform/l10n/LaRuntime.h"
#include "platform/sys/ShellOpen.h"
#include "platform/ui/MessageBox.h"

BOOL OpenAddressOrSay(CWnd* pOwner, const CString& strAddress)
{
    const auto result = reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, nullptr, strAddress, nullptr, nullptr, 0));
    if (result > 32)
        return TRUE;
    AfxShowMessageBox(pOwner, LaGetStr("No web browser or mail program could open this address:") + "\n" + strAddress,
                      nullptr, MB_ICONWARNING | MB_OK);
    return FALSE;
}
