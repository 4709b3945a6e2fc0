/*
 * Ties a drawing context on a window's client surface to the object's lifetime.
 */
#include "platform/gdi/CClientDC.h"

#include "platform/gdi/CDrawSurface.h"
#include "platform/gdi/GdiApi.h"

IMPLEMENT_DYNAMIC(CClientDC, CDC)

CClientDC::CClientDC(CWnd* pWnd) : m_pWnd(pWnd)
{
    CWindowSurfaceProvider* provider = GetWindowSurfaceProvider();
    CDrawSurface* surface = provider ? provider->GetClientSurface(pWnd) : GetScreenSurface();
    Attach(CreateSurfaceDC(surface, nullptr));
}

CClientDC::~CClientDC()
{
    // Detaching first leaves the base destructor no handle to delete again.
    if (HDC h = Detach())
        ::DeleteDC(h);
}
