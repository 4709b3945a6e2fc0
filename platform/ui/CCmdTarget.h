#pragma once

/// The framework's command target: the root of every class with a message map. OnCmdMsg looks a
/// command, an update request or a notification up in the class's map chain. Automation and
/// wait-cursor counting are left out.

#include "platform/core/CObject.h"
#include "platform/ui/AfxMsgMap.h"

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)

public:
    CCmdTarget() = default;

    /// Routes command nID with code nCode (CN_COMMAND, CN_UPDATE_COMMAND_UI or a control code) to
    /// this object's map; pExtra is the CCmdUI of an update. TRUE when a handler took it.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo);

    /// The first entry of the map chain for a message, code and id, or nullptr. Searches each table
    /// in declared order, then its base's.
    static const AFX_MSGMAP_ENTRY* FindMessageEntry(const AFX_MSGMAP* pMap, UINT nMsg, UINT nCode, UINT nID);

    void BeginWaitCursor();
    void EndWaitCursor();

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;

    friend class CWnd;
    friend class CCmdUI;
};
