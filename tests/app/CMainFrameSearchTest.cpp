// The frame's Preferences, Constellation and Star commands: what they write into the two global
// states and the settings, the pane messages they send, and their menu items.

#include "ShellDialogDriver.h"
#include "MainFrameFixture.h"
#include "ShellTestSupport.h"

#include "app/CConstellationDlg.h"
#include "app/CKovraPlanetariumApp.h"
#include "app/CKovraPlanetariumView.h"
#include "app/CPreferencesDlg.h"
#include "app/CStarSearchDlg.h"
#include "platform/l10n/LaRuntime.h"
#include "platform/sys/DataPaths.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/CCreateContext.h"
#include "platform/ui/CFrameCloseHold.h"
#include "res/ProgramResources.h"
#include "res/ResourceIds.h"
#include "views/common/CObjectDetailDlg.h"
#include "views/common/ViewMessages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QListWidget>
#include <QMessageBox>

#include <memory>
#include <vector>

namespace {

// The search starts from a fixed moment instead of the clock.
const COleDateTime kSearchStart(2024, 1, 15, 12, 0, 0);

// Replaces the frame's search for an observing time with one from a fixed start, so the tests can
// compute the same moment and slot through Expected(). With m_bNoTime set it finds nothing, which
// lets a test take the path where the sky stays put.
class CSearchFrame : public CTimerRecordingFrame {
public:
    bool m_bNoTime = false;

protected:
    void FindObservingTime(double raHours, double decDeg, COleDateTime& dtFound, int& nSlot) override
    {
        // A slot of -1 means no time was found, and dtFound is then left as the caller passed it.
        nSlot = -1;
        if (!m_bNoTime)
            CAstroEngine().FindObservingTimeFrom(kSearchStart, raHours, decDeg, &dtFound, &nSlot);
    }
};

// A child of the frame that records the pane messages reaching the descendants.
class CPaneRecorder : public CWnd {
public:
    std::vector<UINT> m_messages;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Relies on the pane message numbers lying between these two. Messages outside the range
        // are passed on but not recorded.
        if (message >= WM_KP_HORI_REFRESH && message <= WM_KP_HELIO_STOP)
            m_messages.push_back(message);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// An update handler's answer for one command.
class CEnableProbe : public CCmdUI {
public:
    // -1 means that Enable was never called, which differs from an item that was disabled.
    int m_nEnabled = -1;
    void Enable(BOOL bOn) override
    {
        m_nEnabled = bOn ? 1 : 0;
        // In MFC this flag tells DoUpdate that a handler has already decided; otherwise DoUpdate
        // would set the item by whether the command has a handler.
        m_bEnableChanged = TRUE;
    }
};

// Builds a started frame in mode 3 with a recorder as its child, and puts back the selection
// values it changes. A test first registers a script for the next dialog, then sends the command,
// and afterwards compares the global states, the settings and the recorded messages.
class MainFrameSearchTest : public ProgramFrameFixture {
protected:
    void SetUp() override
    {
        // The shell's set-up is called directly because this fixture makes its own CSearchFrame.
        ShellFixture::SetUp();
        ConsumePendingQuit();
        // The order must match the names unpacked in TearDown. Several values have the same type,
        // so a swap would compile and restore the wrong ones.
        m_saved = {g_ProgramState.m_nNorthZero,     g_ProgramState.m_dSelStarAz,     g_ProgramState.m_dSelStarAlt,
                   g_ProgramState.m_dSelMessierAz,  g_ProgramState.m_dSelMessierAlt, g_ProgramState.m_dtCurrent,
                   g_ProgramState.m_strSelectedName};
        m_pFrame = new CSearchFrame;
        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(CKovraPlanetariumView);
        ASSERT_TRUE(m_pFrame->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW, nullptr, &context));
        // The start-up timers are delivered by hand and in their order, so the frame is loaded
        // before it switches to the horizontal mode.
        m_pFrame->SendMessage(WM_TIMER, CMainFrame::kStartTimer, 0);
        m_pFrame->SendMessage(WM_TIMER, CMainFrame::kLoaderTimer, 0);
        m_pFrame->SwitchMode(3);
        ASSERT_EQ(3, g_ProgramState.m_nViewMode);
        // Created last, so the messages of the start-up are not in its list. As a child of the
        // frame it receives what the frame sends to its descendants.
        ASSERT_TRUE(m_recorder.Create(nullptr, "recorder", WS_CHILD, CRect(0, 0, 1, 1), m_pFrame, 4242));
    }

    void TearDown() override
    {
        // The recorder is a member of the fixture while its window is a child of the frame, so
        // that window goes first.
        m_recorder.DestroyWindow();
        // Not the main window: closing it asks no quit of the application.
        if (m_pFrame != nullptr)
            m_pFrame->DestroyWindow();
        auto& [ns, starAz, starAlt, mAz, mAlt, dt, name] = m_saved;
        g_ProgramState.m_nNorthZero = ns;
        g_ProgramState.m_dSelStarAz = starAz;
        g_ProgramState.m_dSelStarAlt = starAlt;
        g_ProgramState.m_dSelMessierAz = mAz;
        g_ProgramState.m_dSelMessierAlt = mAlt;
        g_ProgramState.m_dtCurrent = dt;
        g_ProgramState.m_strSelectedName = name;
        ShellFixture::TearDown();
    }

    void Command(UINT nID) { m_pFrame->SendMessage(WM_COMMAND, nID, 0); }

    // Chooses a constellation by its list position and confirms it.
    void ChooseConstellation(int nPosition)
    {
        // The script has to be registered before the command is sent, because the command does not
        // return until the dialog has closed.
        OnNextDialog<CConstellationDlg>([nPosition](CConstellationDlg& d) {
            d.m_listConstellations.SetCurSel(nPosition);
            QTest::mouseClick(AfxGetWidget(d.GetDlgItem(IDC_CONST_SHOW)), Qt::LeftButton);
        });
        Command(ID_SEARCH_CONSTELLATION);
    }

    static void Cancel(CDialog& d) { d.SendMessage(WM_CLOSE); }

    // The moment the search gives for an object, and its slot.
    static std::pair<COleDateTime, int> Expected(double ra, double dec)
    {
        COleDateTime dt;
        // Starts at -1, so callers check for a slot of 0 or more before they use it as an index.
        int nSlot = -1;
        CAstroEngine().FindObservingTimeFrom(kSearchStart, ra, dec, &dt, &nSlot);
        return {dt, nSlot};
    }

    static void ExpectSkyAt(const COleDateTime& dt, int nSlot)
    {
        const CSkyState& sky = g_SkyState;
        EXPECT_EQ(nSlot, sky.m_nCitySel);
        EXPECT_EQ(dt, g_ProgramState.m_dtCurrent);
        EXPECT_EQ(dt.GetYear(), sky.m_nYear);
        EXPECT_EQ(dt.GetMonth(), sky.m_nMonth);
        EXPECT_EQ(dt.GetDay(), sky.m_nDay);
        EXPECT_EQ(dt.GetHour(), sky.m_nHour);
        // The search gives a full hour, so the minute must be 0 whatever the sky showed before.
        EXPECT_EQ(0, sky.m_nMinute);
        // The pane took over the slot's place.
        EXPECT_EQ(sky.m_strLocName[nSlot], sky.m_strLocationName);
        EXPECT_EQ(nSlot, GetInt("Preferences", "CITYSEL"));
    }

    // The start-up loader reads its settings through the application object, as in the program.
    CKovraPlanetariumApp m_app;
    // The frame deletes itself when its window is destroyed, so nothing here deletes it. A test
    // that sees it go sets this to null, and TearDown then leaves it alone.
    CSearchFrame* m_pFrame = nullptr;
    CPaneRecorder m_recorder;
    std::tuple<int, double, double, double, double, COleDateTime, CString> m_saved;
};

} // namespace

TEST_F(MainFrameSearchTest, ConstellationSelectsTheAlphaStarAndMovesTheHorizontalSky)
{
    const CStarCatalogue& cat = g_ProgramState.m_Catalogue;
    // A Messier object is marked beforehand, so the -1 below shows that choosing a star clears it.
    g_ProgramState.m_nSelMessier = 7;
    ChooseConstellation(0);
    ASSERT_EQ(8, g_ProgramState.m_nSelStar);
    EXPECT_STREQ("21 Alp And", cat.m_strDesignation[8]);
    EXPECT_EQ(-1, g_ProgramState.m_nSelMessier);
    const auto [dt, nSlot] = Expected(cat.m_dRA[8], cat.m_dDec[8]);
    ASSERT_GE(nSlot, 0);
    ExpectSkyAt(dt, nSlot);
    // The whole sequence counts: the three animations stop first, and the horizontal pane is
    // refreshed only once the new sky is set.
    const std::vector<UINT> sent = {WM_KP_GEO_STOP, WM_KP_HORI_STOP, WM_KP_HELIO_STOP, WM_KP_HORI_REFRESH};
    EXPECT_EQ(sent, m_recorder.m_messages);
}

TEST_F(MainFrameSearchTest, ConstellationWithoutAlphaStarSelectsItsLastStar)
{
    // Leo Minor (list position 46) has no alpha star in the catalogue.
    ChooseConstellation(46);
    EXPECT_EQ(6423, g_ProgramState.m_nSelStar);
    EXPECT_STREQ(" 50    LMi", g_ProgramState.m_Catalogue.m_strDesignation[6423]);
}

TEST_F(MainFrameSearchTest, ConstellationCancelledOrWithoutStarsMovesNothing)
{
    const CSkyState before = g_SkyState;
    // A star other than the one at list position 0, so a cancelled dialog that still selected
    // something would show.
    g_ProgramState.m_nSelStar = 42;
    g_ProgramState.m_nSelMessier = -1;
    // Cancelled: the previous selection stays.
    OnNextDialog<CConstellationDlg>(Cancel);
    Command(ID_SEARCH_CONSTELLATION);
    EXPECT_EQ(42, g_ProgramState.m_nSelStar);
    // A constellation that no designation names: no star, no pane message.
    CString& entry = g_ProgramState.m_Catalogue.m_strConstellation[0];
    // The entry belongs to the global catalogue, so it is kept and put back before the checks,
    // whatever they find.
    const CString saved = entry;
    entry = "Zzz Nowhere";
    // The cancelled command ran with the same recorder, so its messages are dropped before the
    // second case.
    m_recorder.m_messages.clear();
    ChooseConstellation(0);
    entry = saved;
    // With no matching designation the selection falls to 0, not back to the 42 from before. The
    // animations have already stopped by then, so the stop messages are sent but no refresh
    // follows.
    EXPECT_EQ(0, g_ProgramState.m_nSelStar);
    const std::vector<UINT> stopsOnly = {WM_KP_GEO_STOP, WM_KP_HORI_STOP, WM_KP_HELIO_STOP};
    EXPECT_EQ(stopsOnly, m_recorder.m_messages);
    EXPECT_EQ(before.m_nYear, g_SkyState.m_nYear);
    EXPECT_EQ(before.m_nHour, g_SkyState.m_nHour);
    EXPECT_EQ(before.m_nCitySel, g_SkyState.m_nCitySel);
}

TEST_F(MainFrameSearchTest, ConstellationOutsideTheHorizontalModeOnlyMarks)
{
    m_pFrame->SwitchMode(2);
    ASSERT_EQ(2, g_ProgramState.m_nViewMode);
    const CSkyState before = g_SkyState;
    ChooseConstellation(0);
    EXPECT_EQ(8, g_ProgramState.m_nSelStar);
    // Only the last message is compared, because the switch to mode 2 came after the recorder was
    // created and may have sent messages of its own.
    EXPECT_EQ(WM_KP_GEO_REFRESH, m_recorder.m_messages.back());
    EXPECT_EQ(before.m_nDay, g_SkyState.m_nDay);
    EXPECT_EQ(before.m_nHour, g_SkyState.m_nHour);
    EXPECT_EQ(before.m_dLongitude, g_SkyState.m_dLongitude);
}

TEST_F(MainFrameSearchTest, StarSearchSelectsAMessierObjectMovesTheSkyAndShowsItsDetails)
{
    const CStarCatalogue& cat = g_ProgramState.m_Catalogue;
    g_ProgramState.m_strSelectedName = "And";
    // No azimuth is negative, so this value shows at the end that the star's position was not
    // written.
    g_ProgramState.m_dSelStarAz = -5.0;
    g_ProgramState.m_nNorthZero = 1;
    bool bDetailShown = false;
    OnNextDialog<CStarSearchDlg>([&](CStarSearchDlg& d) {
        // Already empty while the dialog is open, so the frame clears the name before it shows the
        // dialog and not after a choice.
        EXPECT_EQ("", g_ProgramState.m_strSelectedName);
        d.SetDlgItemText(IDC_SEARCH_TEXT, "m31");
        QTest::mouseClick(AfxGetWidget(d.GetDlgItem(IDC_SEARCH_GO)), Qt::LeftButton);
        auto* list = qobject_cast<QListWidget*>(AfxGetWidget(d.GetDlgItem(IDC_SEARCH_RESULTS)));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        // Registered inside the first script and before the Find click, because that click leads
        // to the details and nothing else would close them.
        OnNextDialog<CObjectDetailDlg>([&](CObjectDetailDlg& detail) {
            bDetailShown = true;
            EXPECT_GT(detail.m_List.GetItemCount(), 0);
            detail.EndDialog(IDOK);
        });
        QTest::mouseClick(AfxGetWidget(d.GetDlgItem(IDC_SEARCH_FIND)), Qt::LeftButton);
    });
    Command(ID_SEARCH_STAR);
    EXPECT_TRUE(bDetailShown);
    // The Messier arrays count from 0, so M31 is index 30.
    EXPECT_EQ(30, g_ProgramState.m_nSelMessier);
    EXPECT_EQ(-1, g_ProgramState.m_nSelStar);
    const auto [dt, nSlot] = Expected(cat.m_dMessierRA[30], cat.m_dMessierDec[30]);
    ASSERT_GE(nSlot, 0);
    ExpectSkyAt(dt, nSlot);
    // The position in the new sky, counted from the north; the star's stays as it was.
    double az = 0.0;
    double alt = 0.0;
    CAstroEngine().GetHorizontalPosition(cat.m_dMessierRA[30], cat.m_dMessierDec[30], az, alt, g_SkyState);
    // The engine counts azimuth from the south, and with m_nNorthZero at 1 the stored value is
    // turned by half a circle and kept within 360. An azimuth of 200 becomes 20, and 100 becomes
    // 280.
    const double north = az + 180.0 > 360.0 ? az - 180.0 : az + 180.0;
    EXPECT_DOUBLE_EQ(north, g_ProgramState.m_dSelMessierAz);
    EXPECT_DOUBLE_EQ(alt, g_ProgramState.m_dSelMessierAlt);
    EXPECT_GT(alt, 12.0);
    EXPECT_EQ(-5.0, g_ProgramState.m_dSelStarAz);
}

TEST_F(MainFrameSearchTest, StarSearchWithoutObservingTimeOnlySelects)
{
    // From here on the search reports slot -1, so the command can select a star but has no moment
    // to move to.
    m_pFrame->m_bNoTime = true;
    const CSkyState before = g_SkyState;
    OnNextDialog<CStarSearchDlg>([](CStarSearchDlg& d) {
        auto click = [&d](int nID) { QTest::mouseClick(AfxGetWidget(d.GetDlgItem(nID)), Qt::LeftButton); };
        click(IDC_SEARCH_BY_DEDICATION);
        // With the search by dedication chosen, the number 631 leads to the star with that
        // catalogue index.
        d.SetDlgItemText(IDC_SEARCH_TEXT, "631");
        click(IDC_SEARCH_GO);
        auto* list = qobject_cast<QListWidget*>(AfxGetWidget(d.GetDlgItem(IDC_SEARCH_RESULTS)));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        click(IDC_SEARCH_FIND);
    });
    m_recorder.m_messages.clear();
    Command(ID_SEARCH_STAR);
    EXPECT_EQ(631, g_ProgramState.m_nSelStar);
    EXPECT_EQ(-1, g_ProgramState.m_nSelMessier);
    // Not even the stop messages are sent here, unlike in the constellation command, which sends
    // them although it finds no star.
    EXPECT_TRUE(m_recorder.m_messages.empty());
    EXPECT_EQ(before.m_nDay, g_SkyState.m_nDay);
    EXPECT_EQ(before.m_nCitySel, g_SkyState.m_nCitySel);
}

TEST_F(MainFrameSearchTest, StarSearchCancelledOnlyClearsTheConstellationName)
{
    g_ProgramState.m_nSelStar = 42;
    g_ProgramState.m_strSelectedName = "And";
    OnNextDialog<CStarSearchDlg>(Cancel);
    Command(ID_SEARCH_STAR);
    EXPECT_EQ(42, g_ProgramState.m_nSelStar);
    // The name is cleared before the dialog opens, so cancelling does not bring it back, while the
    // selected star stays.
    EXPECT_EQ("", g_ProgramState.m_strSelectedName);
}

TEST_F(MainFrameSearchTest, MenuItemsAreEnabledAndStarOnlyInTheHorizontalMode)
{
    auto enabled = [this](UINT nID) {
        CEnableProbe probe;
        probe.m_nID = nID;
        // Goes through the frame's own command routing, so the real update handlers answer and not
        // a copy of their conditions.
        probe.DoUpdate(m_pFrame, TRUE);
        return probe.m_nEnabled;
    };
    EXPECT_EQ(1, enabled(ID_CONFIG_PREFERENCES));
    EXPECT_EQ(1, enabled(ID_SEARCH_CONSTELLATION));
    EXPECT_EQ(1, enabled(ID_SEARCH_STAR));
    m_pFrame->SwitchMode(1);
    ASSERT_EQ(1, g_ProgramState.m_nViewMode);
    EXPECT_EQ(0, enabled(ID_SEARCH_STAR));
    EXPECT_EQ(1, enabled(ID_SEARCH_CONSTELLATION));
    // The handler itself does nothing there: no dialog comes up.
    g_ProgramState.m_strSelectedName = "And";
    // The handler clears the name before it opens its dialog, so a name that survives shows that
    // it returned before that point.
    Command(ID_SEARCH_STAR);
    EXPECT_EQ("And", g_ProgramState.m_strSelectedName);
}

TEST_F(MainFrameSearchTest, PreferencesReloadTheProgramStateAndRefreshThePanesEitherWay)
{
    // The stored setting and the program state are made to differ, so a reload is visible even
    // though the dialog is cancelled.
    SetInt("Preferences", "NS", 1);
    SetInt("Preferences", "CHECK", 0);
    g_ProgramState.m_nNorthZero = 0;
    OnNextDialog<CPreferencesDlg>(Cancel);
    Command(ID_CONFIG_PREFERENCES);
    EXPECT_EQ(1, g_ProgramState.m_nNorthZero);
    // Cancelling stores nothing, so CHECK keeps its 0; saving below turns it into 1.
    EXPECT_EQ(0, GetInt("Preferences", "CHECK"));
    // Both the horizontal and the geographic pane are refreshed, after the stops, even though
    // nothing was saved.
    const std::vector<UINT> sent = {WM_KP_GEO_STOP, WM_KP_HORI_STOP, WM_KP_HELIO_STOP, WM_KP_HORI_REFRESH,
                                    WM_KP_GEO_REFRESH};
    EXPECT_EQ(sent, m_recorder.m_messages);

    OnNextDialog<CPreferencesDlg>([](CPreferencesDlg& d) {
        // The choice of 180 degrees for north is stored as NS 0, the opposite of the 1 loaded
        // above, so the new value can only come from this save.
        QTest::mouseClick(AfxGetWidget(d.GetDlgItem(IDC_PREF_NORTH_180)), Qt::LeftButton);
        QTest::mouseClick(AfxGetWidget(d.GetDlgItem(IDC_PREF_SAVE)), Qt::LeftButton);
    });
    Command(ID_CONFIG_PREFERENCES);
    EXPECT_EQ(0, g_ProgramState.m_nNorthZero);
    EXPECT_EQ(0, GetInt("Preferences", "NS"));
    EXPECT_EQ(1, GetInt("Preferences", "CHECK"));
}

namespace {

// Presses the close's box's stop button once the box shows; past the deadline (a hang) cancels
// the dialog instead, so that the test ends and fails.
void PressStopWhenShown(CDialog& dlg, QDeadlineTimer deadline)
{
    // The box is found by its object name and its button by its role, so the test does not depend
    // on their texts.
    for (QWidget* pWidget : QApplication::topLevelWidgets())
        if (auto* pBox = qobject_cast<QMessageBox*>(pWidget);
            pBox != nullptr && pBox->objectName() == "closeNotice" && pBox->isVisible())
            for (QAbstractButton* pButton : pBox->buttons())
                if (pBox->buttonRole(pButton) == QMessageBox::DestructiveRole) {
                    pButton->click();
                    // A dialog left running would hold the test for good.
                    QTimer::singleShot(60000, AfxGetWidget(&dlg), [&dlg] {
                        ADD_FAILURE() << "the dialog still runs a minute after the stop";
                        dlg.EndDialog(IDCANCEL);
                    });
                    return;
                }
    // Checked only after the search, so a box that shows just at the deadline still counts.
    if (deadline.hasExpired()) {
        ADD_FAILURE() << "the close's box did not show";
        dlg.EndDialog(IDCANCEL);
        return;
    }
    // Looks again after 5 ms through a timer and not in a loop, because the box can only appear
    // while the event loop runs. The same deadline is passed on, so the waiting time does not
    // start anew.
    QTimer::singleShot(5, [&dlg, deadline] { PressStopWhenShown(dlg, deadline); });
}

} // namespace

TEST_F(MainFrameSearchTest, AStopOverItsDialogsClosesTheFrameOnlyOnceTheyHaveReturned)
{
    // A print holds the frame: the window manager's close waits for it and shows its box above
    // the dialog; Stop there ends the print, whose hold then lets the close go.
    const struct {
        const char* name;
        UINT nCommand;
        // Each entry registers for its own dialog type but hands the step a plain CDialog, so one
        // step serves all three commands.
        std::function<void(std::function<void(CDialog&)>)> onDialog;
    } rows[] = {
        {"Preferences", ID_CONFIG_PREFERENCES,
         [](auto step) { OnNextDialog<CPreferencesDlg>([step](CPreferencesDlg& d) { step(d); }); }},
        {"Constellation", ID_SEARCH_CONSTELLATION,
         [](auto step) { OnNextDialog<CConstellationDlg>([step](CConstellationDlg& d) { step(d); }); }},
        {"Star Search", ID_SEARCH_STAR,
         [](auto step) { OnNextDialog<CStarSearchDlg>([step](CStarSearchDlg& d) { step(d); }); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The test's own SetUp has served the first row. A later row needs a new frame, because
        // the one before closed at the end of its row.
        if (&row != &rows[0]) {
            TearDown();
            SetUp();
        }
        // The frame is the main window, as in the program: the dialogs belong to it.
        CWinApp* pApp = AfxGetApp();
        ASSERT_NE(pApp, nullptr);
        CWnd* pMainBefore = pApp->m_pMainWnd;
        pApp->m_pMainWnd = m_pFrame;
        // The frame object deletes itself on closing, so afterwards only the handle can be asked
        // whether the window still exists.
        const HWND hFrame = m_pFrame->m_hWnd;
        auto pHold = std::make_unique<CFrameCloseHold>(*m_pFrame, true);
        // The stop queues the release instead of resetting the hold directly, since the hold owns
        // this very callback and would be destroyed while it runs. Both lambdas refer to pHold, so
        // it must outlive the command.
        pHold->SetCloseNotice({[] { return CString("The page is still being printed."); }, "Stop", "Wait",
                               // The print ends a moment after its stop, from the event loop.
                               [&pHold] { QTimer::singleShot(0, [&pHold] { pHold.reset(); }); }});
        bool bRan = false;
        row.onDialog([this, &bRan](CDialog& d) {
            bRan = true;
            // The close is only requested here, from inside the dialog's loop. The hold delays it,
            // and the polling then presses Stop in the box that appears.
            m_pFrame->SendMessage(WM_CLOSE);
            PressStopWhenShown(d, QDeadlineTimer(60000));
        });
        Command(row.nCommand);
        EXPECT_TRUE(bRan) << "the dialog did not come up";
        EXPECT_EQ(pHold, nullptr) << "the print was not stopped";
        // The command handler is a method of the frame, so the frame must still exist when the
        // dialog returns into it.
        ASSERT_TRUE(::IsWindow(hFrame)) << "the frame went while its handler ran";
        // Delivers the close that was posted for the time after the handler; the test runs no
        // event loop of its own at this point.
        QCoreApplication::sendPostedEvents();
        EXPECT_FALSE(::IsWindow(hFrame)) << "the close did not come once the dialog had returned";
        if (!::IsWindow(hFrame))
            m_pFrame = nullptr; // the frame deleted itself
        // Covers both outcomes: the frame is still there and still the main window, or it is gone
        // and both pointers are null.
        if (pApp->m_pMainWnd == m_pFrame)
            pApp->m_pMainWnd = pMainBefore;
        ConsumePendingQuit(); // the main window's end asked the application to quit
    }
}
