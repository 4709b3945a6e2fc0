#pragma once

/// What a window gives the contexts that draw on it: its pixels. The window layer implements one per
/// window (and the screen); the drawing layer never owns it.

#include "platform/gdi/GdiTypes.h"

#include <QPoint>

class QImage;
class CWnd;
class CScaledText;

class CDrawSurface {
public:
    virtual ~CDrawSurface() = default;
    /// The pixels: an image of format RGB32 that stays at its address, and is not resized, while a
    /// context is open on it.
    virtual QImage* GetSurfaceImage() = 0;
    /// The device pixel of the image's top-left pixel, asked right after GetSurfaceImage: a window's
    /// pixels may be those of only a part of its client area (the part a paint covers).
    virtual QPoint GetSurfaceOrigin() { return QPoint(0, 0); }
    /// A context on this surface closed; rcDevice bounds the pixels it changed (empty when none).
    virtual void OnSurfaceDrawn(const RECT& rcDevice) { (void)rcDevice; }
    /// Where the pixels show enlarged: the lines of text drawn on them, to be drawn again at the
    /// screen's resolution (asked right after GetSurfaceImage); null where they show one to one.
    virtual CScaledText* GetScaledText() { return nullptr; }
};

/// The window layer's side of the window-bound contexts (CPaintDC, CClientDC, CWindowDC): installed
/// once at start with SetWindowSurfaceProvider. Without one, every window draws on the screen surface.
class CWindowSurfaceProvider {
public:
    virtual ~CWindowSurfaceProvider() = default;
    /// The client area's surface; pWnd null means the whole screen.
    virtual CDrawSurface* GetClientSurface(CWnd* pWnd) = 0;
    /// The whole window's surface (the same as the client surface where the window has no frame).
    virtual CDrawSurface* GetWindowSurface(CWnd* pWnd) { return GetClientSurface(pWnd); }
    /// Starts a paint: fills rcPaint (client pixels to repaint, the paint context's clip) and fErase,
    /// and sends the erase-background message when fErase is set, as BeginPaint does.
    virtual CDrawSurface* BeginPaint(CWnd* pWnd, PAINTSTRUCT* pPaint) = 0;
    /// Ends the paint: the painted area counts as valid, the window shows the surface.
    virtual void EndPaint(CWnd* pWnd, const PAINTSTRUCT* pPaint) = 0;
};

void SetWindowSurfaceProvider(CWindowSurfaceProvider* pProvider);
CWindowSurfaceProvider* GetWindowSurfaceProvider();
/// The screen's surface (1280 x 1024, 32 bits per pixel), owned by the drawing layer.
CDrawSurface* GetScreenSurface();
/// A context drawing on the surface, clipped to prcClip (device pixels; null: the whole image).
/// DeleteDC closes it and reports what changed to the surface. A surface without pixels (none, not
/// made, or beyond kMaxBitmapSide) gives a context that takes every call and draws nothing.
HDC CreateSurfaceDC(CDrawSurface* pSurface, const RECT* prcClip);
