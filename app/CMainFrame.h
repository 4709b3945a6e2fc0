#pragma once

/// The program's one top-level window: menu, toolbar, status bar and exactly one mode view (intro,
/// horizontal, geocentric or heliocentric) at a time. Runs the start-up chain on its timers, counts
/// the seconds spent in each sky mode, hosts the menu commands and the background music, and saves
/// the usage record when it closes.

#include "astro/CAstroEngine.h"
#include "controls/CTrueColorToolBar.h"
#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CStatusBar.h"
#include "views/intro/CIntroHost.h"

class CCmdUI;
class CView;
class WMp3;

class CMainFrame : public CFrameWnd, public CIntroHost {
    DECLARE_DYNCREATE(CMainFrame)

public:
    /// The frame's timers: start of the chain, start-up loader, music, usage seconds, usage save.
    static constexpr UINT_PTR kStartTimer = 1703;
    static constexpr UINT_PTR kLoaderTimer = 1905;
    static constexpr UINT_PTR kMusicTimer = 1967;
    static constexpr UINT_PTR kSecondsTimer = 10;
    static constexpr UINT_PTR kSaveTimer = 6;
    static constexpr UINT kSavePeriodMs = 180025;
    /// Posted by the start's update check once its results are stored.
    static constexpr UINT kUpdateCheckedMessage = WM_APP + 1;
    /// Posted by Update Data's download with its CDedicationDownload::EResult in wParam.
    static constexpr UINT kDedicationsDoneMessage = WM_APP + 2;
    /// How long the exit report may take once the window is gone, before the exchanges still
    /// running are stopped.
    static constexpr DWORD kExitReportWaitMs = 3000;

    CMainFrame();
    ~CMainFrame() override;

    /// Replaces the mode view by a new one of mode 1 heliocentric, 2 geocentric, 3 horizontal or
    /// 7 intro; nothing happens for the current mode, an unknown mode or a view class that is not
    /// part of the program.
    void SwitchMode(int nMode) override;
    /// The view class of a mode by its run-time class name; null when no such class is registered.
    static CRuntimeClass* ModeViewClass(int nMode);
    /// The first sky mode whose view exists: horizontal, else geocentric, else heliocentric; 0 for none.
    static int FirstSkyMode();

    int GetClientWidth();
    int GetClientHeight();
    /// WM_USER+106, +107, +108 to every descendant: every navigation pane stops its animation.
    void StopAllAnimations();
    /// WM_USER+104, +105 to every descendant: the panes take over the global date, place and
    /// orientation again.
    void RefreshNavigationPanes();

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void ActivateFrame(int nCmdShow = -1) override;
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDestroy();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    /// The start's update check stored its results: the loader's remaining steps, and the panes
    /// refreshed when they gave new places.
    afx_msg LRESULT OnUpdateChecked(WPARAM wParam, LPARAM lParam);
    /// Update Data's download ended: its outcome in a message box.
    afx_msg LRESULT OnDedicationsDone(WPARAM wParam, LPARAM lParam);

    afx_msg void OnViewHorizontal();
    afx_msg void OnViewGeocentric();
    afx_msg void OnViewHeliocentric();
    afx_msg void OnViewIntro();
    afx_msg void OnUpdateViewHorizontal(CCmdUI* pCmdUI);
    afx_msg void OnUpdateViewGeocentric(CCmdUI* pCmdUI);
    afx_msg void OnUpdateViewHeliocentric(CCmdUI* pCmdUI);
    afx_msg void OnUpdateViewIntro(CCmdUI* pCmdUI);

    // Menu commands (the Preferences, Star and Constellation commands come with their dialogs).
    afx_msg void OnUpdateData();
    afx_msg void OnFindCoordinates();
    afx_msg void OnMagLimit(UINT nID);
    afx_msg void OnUpdateMagLimit(CCmdUI* pCmdUI);
    afx_msg void OnHomePage();
    afx_msg void OnInviteFriend();
    afx_msg void OnManual();
    afx_msg void OnDonate();
    afx_msg void OnDedicateStar();
    afx_msg void OnAboutSong();
    afx_msg void OnUpdateAboutSong(CCmdUI* pCmdUI);
    afx_msg void OnDemoInviteFriend();
    afx_msg void OnPreferences();
    afx_msg void OnSearchConstellation();
    afx_msg void OnSearchStar();
    afx_msg void OnUpdateSearchStar(CCmdUI* pCmdUI);

    // Background music.
    afx_msg void OnStartMusic();
    afx_msg void OnStopMusic();
    afx_msg void OnUpdateStartMusic(CCmdUI* pCmdUI);
    afx_msg void OnUpdateStopMusic(CCmdUI* pCmdUI);
    /// Timer 1967: creates the player and starts the music unless the preferences forbid it.
    void StartMusicPlayer();

    /// The magnitude limit of a level: 5.2 up to level 0, the menu's value for 1 to 7, 6.7 above.
    static double MagLimitOfLevel(int nLevel);

    WMp3* m_pMp3 = nullptr;
    BYTE m_bMusicReady = 0;
    CAstroEngine m_Engine;
    int m_nMode = 0;
    CView* m_pModeView = nullptr;
    BYTE m_bIntroActive = 0;
    BYTE m_bHoriActive = 0;
    BYTE m_bGeoActive = 0;
    BYTE m_bHelioActive = 0;
    /// The home-page reminder of this start may be due and waits for the update check's answer.
    bool m_bReminderPending = false;
    CStatusBar m_wndStatusBar;
    CTrueColorToolBar m_wndToolBar;

protected:
    /// Sets a frame timer; tests record the calls.
    virtual void ArmTimer(UINT_PTR nIDEvent, UINT nElapse);
    /// Opens a page of the maker: stops the animations, opens the address and marks the web-page
    /// flag when it opened.
    void OpenMakerPage(const CString& strAddress);
    /// The first stored location and moment, from the clock's hour on, at which the object stands
    /// high in a dark sky; slot -1 when none. Tests answer it for a fixed date.
    virtual void FindObservingTime(double raHours, double decDeg, COleDateTime& dtFound, int& nSlot);
    /// Puts the found moment and slot into the sky state and recomputes it.
    void MoveSkyTo(const COleDateTime& dtFound, int nSlot);

    DECLARE_MESSAGE_MAP()

private:
    void SendToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    /// Encodes the usage record and writes it as "Installed"/"Data"; while the reminder is pending
    /// the text written counts this start not yet.
    void SaveUsageRecord();
};
