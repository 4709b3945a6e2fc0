#pragma once

/// The main frame's toolbar with true-colour images: one 24-bit strip of 24 x 24 pictures on a mask
/// colour gives the hot images as drawn, the normal images slightly lightened and the disabled
/// images grey and lightened further.

#include "controls/CProcessedBitmap.h"
#include "platform/gdi/CImageList.h"
#include "platform/ui/CToolBar.h"

class CTrueColorToolBar : public CToolBar {
public:
    CTrueColorToolBar();
    ~CTrueColorToolBar() override;

    /// Builds the hot, disabled and normal image lists from bitmap resource nIDResource, pixels of
    /// crMask transparent, and hands them to the toolbar control. Call once, after the toolbar
    /// window exists and its toolbar resource is loaded. No result is examined: a missing resource
    /// gives empty lists.
    void LoadTrueColorImages(UINT nIDResource, COLORREF crMask);

    CImageList m_ilHot;
    CImageList m_ilDisabled;
    CImageList m_ilNormal;
    CBitmap m_bmpHot;
    CProcessedBitmap m_bmpDisabled{0xFFFFFF};
    CProcessedBitmap m_bmpNormal{0xFFFFFF};
};
