#pragma once

/// The template's view, shown with the frame until the first mode switch replaces it; draws nothing.

#include "platform/ui/CView.h"

class CKovraPlanetariumView : public CView {
    DECLARE_DYNCREATE(CKovraPlanetariumView)

public:
    void OnDraw(CDC* pDC) override;
};
