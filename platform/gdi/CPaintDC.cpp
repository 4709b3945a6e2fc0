/*
 * Ties a paint to the object's lifetime, deleting the context before the provider's EndPaint.
 */
#include "platform/gdi/CPaintDC.h"

#include "platform/gdi/CDrawSurface.h"
#include "platform/gdi/GdiApi.h"

IMPLEMENT_DYNAMIC(CPaintDC, CDC)

CPaintDC::CPaintDC(CWnd* pWnd) : m_pWnd(pWnd)
{
    CWindowSurfaceProvider* provider = GetWindowSurfaceProvider();
    CDrawSurface* surface = provider ? provider->BeginPaint(pWnd, &m_ps) : GetScreenSurface();
    // No BeginPaint filled m_ps here, so the screen context gets an empty rectangle to clip to.
    if (!provider)
        m_ps.rcPaint = RECT{0, 0, 0, 0};
    if (Attach(CreateSurfaceDC(surface, &m_ps.rcPaint)))
        m_ps.hdc = m_hDC;
}

CPaintDC::~CPaintDC()
{
    HDC h = Detach();
    if (h)
        ::DeleteDC(h);
    if (CWindowSurfaceProvider* provider = GetWindowSurfaceProvider())
        provider->EndPaint(m_pWnd, &m_ps);
}
