#pragma once

// What the viewer programs share: a frame that shows one view class and keeps the compact flag
// from its size, the state the shell would set before a mode is shown, and the opening of the frame.

#include "platform/core/COleDateTime.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CWinApp.h"

struct CRuntimeClass;

class CViewerFrameBase : public CFrameWnd {
public:
    afx_msg void OnSize(UINT nType, int cx, int cy);

protected:
    // Creates a view of the class as the frame's pane and makes it active; bInitialUpdate runs its
    // initial update at once, as a mode switch after start-up needs.
    BOOL Show(CRuntimeClass* pClass, bool bInitialUpdate);

    DECLARE_MESSAGE_MAP()
};

// The frame size of the command line (arguments 2 and 3), else 1280 x 1024.
struct ViewerSize {
    int width = 1280;
    int height = 1024;
};
ViewerSize ReadViewerSize(int argc, char** argv);

// The catalogue to magnitude 6.7, no selection, the preferences the charts read, the compact flag
// for the size, and the sky over Berlin at the given local time; the caller adds its mode's
// settings and computes.
void PrepareViewerState(const ViewerSize& size, const COleDateTime& when);

// Makes the frame the application's main window, creates it with the title and shows it.
BOOL OpenViewerFrame(CWinApp& app, CFrameWnd* pFrame, const char* pszTitle, const ViewerSize& size);
