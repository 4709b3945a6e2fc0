/*
 * Holds a context on the window's surface, or the screen's without a provider, with no clip
 * rectangle, until the object is destroyed.
 */
#include "platform/gdi/CWindowDC.h"

#include "platform/gdi/CDrawSurface.h"
#include "platform/gdi/GdiApi.h"

IMPLEMENT_DYNAMIC(CWindowDC, CDC)

CWindowDC::CWindowDC(CWnd* pWnd) : m_pWnd(pWnd)
{
    CWindowSurfaceProvider* provider = GetWindowSurfaceProvider();
    CDrawSurface* surface = provider ? provider->GetWindowSurface(pWnd) : GetScreenSurface();
    Attach(CreateSurfaceDC(surface, nullptr));
}

CWindowDC::~CWindowDC()
{
    if (HDC h = Detach())
        ::DeleteDC(h);
}
