/*
 * Reads the main window's client rectangle, whose left and top are 0, so right and bottom give its
 * size.
 */
#include "views/common/MainFrameSize.h"

#include "platform/ui/CWinApp.h"
#include "platform/ui/CWnd.h"

CSize MainFrameClientSize()
{
    CWnd* pMain = AfxGetMainWnd();
    if (pMain == nullptr || pMain->GetSafeHwnd() == nullptr)
        return CSize(0, 0);
    CRect client;
    pMain->GetClientRect(&client);
    return CSize(client.right, client.bottom);
}
