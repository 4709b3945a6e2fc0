#pragma once

// The main frame's tests' fixture: the program's frame with its views, made in each test's own
// settings and data folder and held as the application's main window; its timers are recorded, not
// armed, so that a test runs them by message.

#include "ShellTestSupport.h"

#include "app/CKovraPlanetariumApp.h"
#include "app/CKovraPlanetariumView.h"
#include "platform/l10n/LaRuntime.h"
#include "platform/sys/DataPaths.h"
#include "platform/ui/CCreateContext.h"
#include "platform/ui/MessageBox.h"
#include "res/ProgramResources.h"
#include "res/ResourceIds.h"

#include <algorithm>
#include <string>
#include <vector>

// The program's resources and its English texts, loaded once for each suite over the program's frame.
class ProgramFrameFixture : public ShellFixture {
protected:
    static void SetUpTestSuite()
    {
        KpRegisterProgramResources();
        LaInit(GetProgramDataPath("kovraplanetarium.la"), "KOVRAP", 0x0409);
    }
};

// Outside any unnamed namespace: the suite's tests live in several files and must share one type.
class MainFrameTest : public ProgramFrameFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        Open();
    }

    void TearDown() override
    {
        AfxSetMessageBoxHook({});
        if (m_pFrame != nullptr)
            Close();
        m_app.m_pMainWnd = nullptr;
        ShellFixture::TearDown();
    }

    void Open()
    {
        m_pFrame = new CTimerRecordingFrame;
        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(CKovraPlanetariumView);
        ASSERT_TRUE(m_pFrame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW, nullptr, &context));
        m_app.m_pMainWnd = m_pFrame;
    }

    // Closing destroys the frame object with its window.
    void Close()
    {
        m_pFrame->DestroyWindow();
        m_pFrame = nullptr;
    }

    void Timer(UINT_PTR nID) { m_pFrame->SendMessage(WM_TIMER, nID, 0); }
    void Command(UINT nID) { m_pFrame->SendMessage(WM_COMMAND, nID, 0); }

    // The start-up chain as the timers run it, ending in the first sky mode that exists.
    void StartUp()
    {
        Timer(CMainFrame::kStartTimer);
        Timer(CMainFrame::kLoaderTimer);
        m_pFrame->SwitchMode(CMainFrame::FirstSkyMode());
    }

    // Settings of an installation whose record counts nStarts starts so far, with the update
    // status stored by its last check ("1": a newer version exists).
    void SetInstallation(int nStarts, const char* pszStatus)
    {
        CUsageRecord record;
        record.m_strInstallId = "AbCdEf";
        record.m_nDataVersion = 270;
        record.m_nStartCount = nStarts;
        g_ProgramState.m_UsageCodec.Encode(record);
        SetString("Installed", "Data", record.m_strText);
        SetString("Update", "Status", pszStatus);
        SetInt("Locations", "datasaved", 1);
        SetInt("Preferences", "CHECK", 1);
    }

    // The start count of the stored usage record.
    static int StoredStartCount()
    {
        CUsageRecord record;
        g_ProgramState.m_UsageCodec.Decode(GetString("Installed", "Data"), record);
        return record.m_nStartCount;
    }

    // How often the maker's home page was opened.
    int HomePagesOpened()
    {
        const std::vector<std::string> opened = Opened();
        return static_cast<int>(std::count(opened.begin(), opened.end(), "http://127.0.0.1"));
    }

    CKovraPlanetariumApp m_app;
    CTimerRecordingFrame* m_pFrame = nullptr;
};
