#pragma once

/// The Planet info dialog (template 171): on a black background the picture of the body
/// CProgramState::m_nSelPlanet (from "image.dat" in the program data folder), then its name,
/// current position and distances (from g_SkyState) and five fixed facts. The Earth, Pluto, the
/// Moon and an index out of range have no picture and no facts. Built with no parent; the caller
/// runs it modally and ignores the result.

#include "astro/CAstroEngine.h"
#include "controls/CMemoryPicture.h"
#include "controls/CShadedButton.h"
#include "platform/gdi/CBitmap.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CListCtrl.h"

class CPlanetInfoDlg : public CDialog {
public:
    enum { IDD = 171 };
    /// Size of "image.dat": eight JPEGs back to back.
    static constexpr long long kImageFileSize = 198805;

    explicit CPlanetInfoDlg(CWnd* pParent = nullptr);
    ~CPlanetInfoDlg() override;

    BOOL DestroyWindow() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    /// Tiles the 10 x 10 black bitmap 139 over the client area.
    virtual BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();

    /// Decodes the picture of body i from "image.dat"; afterwards m_bPictureLoaded, m_pPicture and
    /// m_rcPicture tell whether and what was decoded.
    void LoadPlanetImage(int i);

    CListCtrl m_list;
    CBitmap* m_pBkBitmap = nullptr;
    CAstroEngine m_engine;
    CShadedButton m_btnOK;
    unsigned char m_bPictureLoaded = 0;
    CMemoryPicture m_picture;
    IPicture* m_pPicture = nullptr;
    CRect m_rcPicture;

protected:
    DECLARE_MESSAGE_MAP()

private:
    void ReleaseResources();
};
