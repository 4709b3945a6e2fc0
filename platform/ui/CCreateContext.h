#pragma once

/// What a frame or splitter needs to create a view: its class and document.

#include "platform/core/CObject.h"

class CDocument;
class CDocTemplate;
class CView;
class CFrameWnd;

class CCreateContext {
public:
    CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pNewDocTemplate = nullptr;
    CView* m_pLastView = nullptr;
    CFrameWnd* m_pCurrentFrame = nullptr;
};
