#pragma once

// Shared pieces of the shell tests: a fixture with its own settings and data folder, the online
// services pointed at a closed loopback port, web pages recorded instead of opened, and the two
// global states saved and restored; and a frame that records its timers instead of arming them.

#include "app/CMainFrame.h"
#include "astro/CProgramState.h"
#include "astro/CSkyState.h"
#include "online/OnlineWorkers.h"
#include "platform/sys/CProfileStore.h"
#include "platform/sys/ShellOpen.h"
#include "tests/common/UserFolderFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class CTimerRecordingFrame : public CMainFrame {
public:
    std::vector<std::pair<UINT_PTR, UINT>> m_timers;

protected:
    void ArmTimer(UINT_PTR nIDEvent, UINT nElapse) override { m_timers.emplace_back(nIDEvent, nElapse); }
};

class ShellFixture : public UserFolderFixture {
protected:
    void SetUp() override
    {
        UserFolderFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Port 9 on the loopback refuses at once: every online exchange fails quickly.
        SetString("Setup", "ServerHost", "127.0.0.1");
        SetInt("Setup", "ServerPort", 9);
        SetShellOpenHook([this](const std::string& address) {
            std::lock_guard lock(m_mutex);
            m_opened.push_back(address);
        });
        m_sky.emplace(g_SkyState);
        const CProgramState& s = g_ProgramState;
        m_state = {s.m_bWebPageOpened, s.m_bMusicOn,   s.m_nMagLimit,    s.m_nStarsShown, s.m_nViewMode,
                   s.m_nOldKeyNav,     s.m_nSelStar,   s.m_nSelMessier,  s.m_nSelPlanet,  s.m_bCompact,
                   s.m_nHelioZoom,     s.m_strVersion, s.m_nDataVersion, s.m_UsageRecord};
    }

    void TearDown() override
    {
        // Workers the shell started end before the state they touch is restored or goes away.
        StopOnlineWorkers();
        SetShellOpenHook({});
        std::destroy_at(&g_SkyState);
        std::construct_at(&g_SkyState, *m_sky);
        CProgramState& s = g_ProgramState;
        s.m_bWebPageOpened = m_state.webPage;
        s.m_bMusicOn = m_state.musicOn;
        s.m_nMagLimit = m_state.magLimit;
        s.m_nStarsShown = m_state.starsShown;
        s.m_nViewMode = m_state.viewMode;
        s.m_nOldKeyNav = m_state.oldKeyNav;
        s.m_nSelStar = m_state.selStar;
        s.m_nSelMessier = m_state.selMessier;
        s.m_nSelPlanet = m_state.selPlanet;
        s.m_bCompact = m_state.compact;
        s.m_nHelioZoom = m_state.helioZoom;
        s.m_strVersion = m_state.version;
        s.m_nDataVersion = m_state.dataVersion;
        s.m_UsageRecord = m_state.usage;
        UserFolderFixture::TearDown();
    }

    std::vector<std::string> Opened()
    {
        std::lock_guard lock(m_mutex);
        return m_opened;
    }

private:
    struct State {
        BYTE webPage, musicOn;
        int magLimit, starsShown, viewMode, oldKeyNav, selStar, selMessier, selPlanet;
        BYTE compact;
        int helioZoom;
        CString version;
        int dataVersion;
        CUsageRecord usage;
    };
    State m_state{};
    std::optional<CSkyState> m_sky;
    std::mutex m_mutex;
    std::vector<std::string> m_opened;
};
