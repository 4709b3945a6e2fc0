#pragma once

/// The location editor as the horizontal navigation pane opens it. While the dialogs of the online
/// services are not in the tree, a stand-in with the same arrays runs nothing and reports Cancel.

#if __has_include("online/dialogs/CLocationEditDlg.h")
#include "online/dialogs/CLocationEditDlg.h"
#else
#include "platform/core/CArray.h"
#include "platform/core/CStringArray.h"
#include "platform/ui/CWnd.h"

// STAND-IN: replaced by the real location editor of the online dialogs.
class CLocationEditDlg {
public:
    explicit CLocationEditDlg(CWnd* = nullptr) {}
    INT_PTR DoModal() { return IDCANCEL; }

    CStringArray m_saLocName;
    CStringArray m_saLongitude;
    CStringArray m_saLatitude;
    CStringArray m_saTimeZone;
    CWordArray m_waEastWest;
    CWordArray m_waNorthSouth;
    CWordArray m_waLocDlsId;
};
#endif
