/*
 * Makes the view class creatable at run time and paints nothing.
 */
#include "app/CKovraPlanetariumView.h"

IMPLEMENT_DYNCREATE(CKovraPlanetariumView, CView)

void CKovraPlanetariumView::OnDraw(CDC*) {}
