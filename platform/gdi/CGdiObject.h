#pragma once

/// The framework's wrapper of a drawing object handle. Deleting the wrapper deletes the object it
/// owns (Attach/Detach move ownership). FromHandle gives the attached wrapper, or a wrapper that
/// lives as long as the object and owns nothing. An object deleted while a device context holds it
/// stays usable there and is freed when the context lets it go.

#include "platform/core/CObject.h"
#include "platform/gdi/GdiTypes.h"

class CGdiObject : public CObject {
    DECLARE_DYNCREATE(CGdiObject)

public:
    CGdiObject() = default;
    ~CGdiObject() override;
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    HGDIOBJ m_hObject = nullptr;

    operator HGDIOBJ() const { return m_hObject; }
    HGDIOBJ GetSafeHandle() const { return m_hObject; }

    static CGdiObject* FromHandle(HGDIOBJ hObject);
    /// Takes ownership of the handle; FALSE when it is null or this wrapper holds one already.
    BOOL Attach(HGDIOBJ hObject);
    HGDIOBJ Detach();
    BOOL DeleteObject();
    /// Copies the object's description (LOGPEN, LOGBRUSH, LOGFONT, BITMAP or DIBSECTION, or the
    /// palette's entry count as a WORD); the number of bytes written, 0 on failure.
    int GetObject(int nCount, LPVOID lpObject) const;
    BOOL CreateStockObject(int nIndex);
    BOOL UnrealizeObject() { return m_hObject != nullptr; }

protected:
    /// Attaches a newly made object, deleting it when this wrapper cannot take it.
    BOOL AttachNew(HGDIOBJ hObject);
};
