/*
 * Drives the navigation pane of the horizontal chart through its handlers and window messages,
 * then checks what it leaves in its controls and in the globals g_ProgramState and g_SkyState. A
 * probe subclass replaces the clock, the location editor, the reload of the locations and the
 * print job, so a test needs no user and no printer. The fixture first writes known values into
 * the globals; the pane is built later, on the first call of Pane(). A test must therefore set
 * whatever the pane should find at its start before that call. Timer ticks are sent by hand as
 * WM_TIMER messages, so the checks don't wait for real time.
 */
#include "HoriTestSupport.h"

#include "platform/ui/QtBridge.h"
#include "res/HorizontalResources.h"
#include "res/ViewsResources.h"
#include "views/common/ViewMessages.h"
#include "views/horizontal/CHoriNavigation.h"
#include "views/horizontal/HoriLocationEditor.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include <functional>

namespace {

// A pane with a clock of its own, an editor that answers at once and a print job that counts.
class CHoriNavigationProbe : public CHoriNavigation {
public:
    // Years away from the fixture's chart time of 2009, so a jump to the clock can't be mistaken
    // for a step. Tests move it on by hand to let a second pass.
    COleDateTime clock{2030, 7, 4, 22, 15, 30};
    INT_PTR editorResult = IDOK;
    // Called with the dialog before the result is returned, which lets a test look at the fields
    // the pane has filled in.
    std::function<void(CLocationEditDlg&)> onEditor;
    // Takes the place of rereading the locations; a test changes the slots here as if the editor
    // had stored new values.
    std::function<void()> onReload;
    int printJobs = 0;

protected:
    COleDateTime Now() const override { return clock; }
    INT_PTR RunLocationEditor(CLocationEditDlg& dlg) override
    {
        if (onEditor)
            onEditor(dlg);
        return editorResult;
    }
    void ReloadLocations() override
    {
        if (onReload)
            onReload();
    }
    void RunPrintJob() override { ++printJobs; }
};

// The globals outlive a single test, so SetUp() writes each value the tests here start from, and a
// test then changes only what it is about.
class CHoriNavigationTest : public HoriStateFixture {
protected:
    static void SetUpTestSuite()
    {
        KpRegisterViewsResources();
        KpRegisterHorizontalResources();
    }
    void SetUp() override
    {
        // The base fixture goes first, so that the values below stand on top of whatever it sets.
        HoriStateFixture::SetUp();
        CProgramState& s = g_ProgramState;
        // 130 is the normal form and 155 the compact one; the 313 x 220 host in Pane() belongs to
        // the normal form.
        s.m_nHoriNavDialogId = 130;
        s.m_bCompact = 0;
        s.m_nSmallDialog = 0;
        s.m_dtCurrent = COleDateTime(2009, 3, 25, 21, 0, 0);
        CSkyState& sky = g_SkyState;
        // Longitudes count negative to the east: -13.4 with latitude 52.5 is the place the tests
        // store as Berlin.
        sky.m_dLongitude = -13.4;
        sky.m_dLatitude = 52.5;
        sky.m_dTimeZone = 1.0;
        sky.m_bNowMode = 0;
        sky.m_nLastLocation = 23;
        // A slot counts as free by its name "Empty" or by latitude 0. Both are set here, so only
        // slots filled through Slot() can show up in the location list.
        for (int i = 0; i < kLocationSlots; ++i) {
            sky.m_strLocName[i] = "Empty";
            sky.m_dLocLatitude[i] = 0.0;
            sky.m_nLocOnline[i] = 0;
        }
    }
    // Builds the host and its pane on the first call and returns the same pane afterwards.
    // Resetting m_pHost makes the next call build a fresh one from the globals as they are then.
    CHoriNavigationProbe& Pane()
    {
        if (!m_pHost)
            m_pHost = std::make_unique<CViewHost<CHoriNavigationProbe>>(313, 220, new CHoriNavigationProbe);
        return *m_pHost->view;
    }
    void TearDown() override
    {
        // The pane goes before the base fixture tidies up, so it is not alive while that happens.
        m_pHost.reset();
        HoriStateFixture::TearDown();
    }
    // Fills one location slot. The time zone is fixed at 1.0, which the editor test expects to
    // read back as the text "1.0".
    static void Slot(int i, const char* name, double lon, double lat, int online = 0)
    {
        g_SkyState.m_strLocName[i] = name;
        g_SkyState.m_dLocLongitude[i] = lon;
        g_SkyState.m_dLocLatitude[i] = lat;
        g_SkyState.m_dLocTimeZone[i] = 1.0;
        g_SkyState.m_nLocOnline[i] = online;
    }
    std::unique_ptr<CViewHost<CHoriNavigationProbe>> m_pHost;
};

// The right end of the dark text ink inside the location list's field, in field pixels.
int LocationInkEnd(CComboBox& list, const CRect& field)
{
    const QImage image = AfxGetWidget(&list)->grab().toImage();
    // Stays -1 when no dark pixel is found, so a caller asking for a minimum extent fails on an
    // empty field.
    int end = -1;
    for (int y = field.top; y < field.bottom && y < image.height(); ++y)
        for (int x = field.left; x < field.right && x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                end = std::max(end, x + 1);
    return end;
}

// Entry 3 of the step list stands for 300 seconds, the five minutes that the step tests below
// count on.
TEST_F(CHoriNavigationTest, StepListAndTickAgreeFromTheStart)
{
    CHoriNavigationProbe& p = Pane();
    EXPECT_EQ(p.m_cbStep.GetCount(), 10);
    EXPECT_EQ(p.m_cbStep.GetCurSel(), 3);
    EXPECT_EQ(p.m_dStep, 300.0);
    EXPECT_EQ(p.m_dTickStep, 300.0);
    EXPECT_EQ(g_ProgramState.m_nHoriTimerMs, 5);
    EXPECT_EQ(g_ProgramState.m_bHoriAnimating, 0);
}

TEST_F(CHoriNavigationTest, StepsAndTheYearBounds)
{
    struct Case {
        const char* name;
        COleDateTime start;
        bool forward;
        COleDateTime expected;
    };
    // The lower bound acts on the result of a step: 1760-01-01 00:02 less five minutes falls in
    // 1759 and is raised to the start of 1760. At the top, 9998-12-31 23:58 plus five minutes
    // gives 00:03 on the first day of 9999 and is lowered to midnight of that day.
    const Case cases[] = {
        {"5 minutes on", COleDateTime(2009, 3, 25, 21, 0, 0), true, COleDateTime(2009, 3, 25, 21, 5, 0)},
        {"back into 1760 stays", COleDateTime(1761, 1, 1, 0, 2, 0), false, COleDateTime(1760, 12, 31, 23, 57, 0)},
        {"back before 1760 is raised", COleDateTime(1760, 1, 1, 0, 2, 0), false, COleDateTime(1760, 1, 1, 0, 0, 0)},
        {"into 9999 is lowered", COleDateTime(9998, 12, 31, 23, 58, 0), true, COleDateTime(9999, 1, 1, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_ProgramState.m_dtCurrent = c.start;
        // Drops the pane of the previous row, so that the next one is built with this row's start
        // time already in place.
        m_pHost.reset();
        CHoriNavigationProbe& p = Pane();
        // Starts the animation first; without it the check that a step leaves it stopped would
        // prove nothing.
        p.OnPlayForward();
        c.forward ? p.OnStepForward() : p.OnStepBack();
        EXPECT_EQ(g_ProgramState.m_dtCurrent, c.expected);
        EXPECT_EQ(g_SkyState.m_nYear, c.expected.GetYear());
        EXPECT_EQ(g_SkyState.m_nMinute, c.expected.GetMinute());
        EXPECT_EQ(g_ProgramState.m_bHoriAnimating, 0);
    }
}

TEST_F(CHoriNavigationTest, DemoAnimatesFromTheChosenHour)
{
    CHoriNavigationProbe& p = Pane();
    // The first parameter is the hour to start from, the second the entry to choose in the step
    // list.
    p.SendMessage(WM_KP_HORI_DEMO, 12, 7);
    EXPECT_EQ(g_ProgramState.m_nHoriTimerMs, 20);
    EXPECT_EQ(g_ProgramState.m_bHoriAnimating, 1);
    EXPECT_EQ(p.m_cbStep.GetCurSel(), 7);
    // One tick by hand. From 21:00 on the 25th the chart arrives at 12:00 on the 26th: the hour
    // comes from the message, the new day from the tick.
    p.SendMessage(WM_TIMER, CHoriNavigation::kAnimationTimer, 0);
    EXPECT_EQ(g_ProgramState.m_dtCurrent, COleDateTime(2009, 3, 26, 12, 0, 0));
    EXPECT_EQ(g_SkyState.m_nDay, 26);
    EXPECT_EQ(g_SkyState.m_nHour, 12);
    p.SendMessage(WM_KP_HORI_STOP, 0, 0);
    EXPECT_EQ(g_ProgramState.m_bHoriAnimating, 0);
}

TEST_F(CHoriNavigationTest, FasterAndSlower)
{
    struct Case {
        const char* name;
        int sync;
        int timerMs;
        double tick;
        bool faster;
        int expectedMs;
        double expectedTick;
    };
    // With sync on, speed is the timer interval: faster halves it in whole numbers (11 gives 5)
    // down to 5 ms, and slower lengthens it up to kSlowestTimerMs. With sync off the interval
    // stays and the tick step changes instead: it doubles while below 20000, so 19999 gives 39998,
    // and it doesn't drop below one second.
    const Case cases[] = {
        {"sync faster 12", 1, 12, 300, true, 6, 300},
        {"sync faster 11", 1, 11, 300, true, 5, 300},
        {"sync faster 5", 1, 5, 300, true, 5, 300},
        {"sync slower is capped", 1, 8000, 300, false, CHoriNavigation::kSlowestTimerMs, 300},
        {"faster below 20000 doubles", 0, 5, 19999, true, 5, 39998},
        {"faster at 20000 stays", 0, 5, 20000, true, 5, 20000},
        {"slower stops at one second", 0, 5, 1, false, 5, 1},
    };
    CHoriNavigationProbe& p = Pane();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        p.m_bSync = c.sync;
        // Puts the new m_bSync into the form's control, so that a handler reading the form back
        // would not bring in the value of the row before.
        p.UpdateData(FALSE);
        g_ProgramState.m_nHoriTimerMs = c.timerMs;
        p.m_dTickStep = c.tick;
        c.faster ? p.OnFaster() : p.OnSlower();
        EXPECT_EQ(g_ProgramState.m_nHoriTimerMs, c.expectedMs);
        EXPECT_EQ(p.m_dTickStep, c.expectedTick);
    }
}

TEST_F(CHoriNavigationTest, FollowingTheClockAndTheTimePicker)
{
    CHoriNavigationProbe& p = Pane();
    // Takes over the clock at once, before any timer message has come.
    p.OnNowAnimation();
    EXPECT_EQ(g_ProgramState.m_dtCurrent, p.clock);
    EXPECT_EQ(g_SkyState.m_bNowMode, 1);
    p.clock = COleDateTime(2030, 7, 4, 22, 15, 31);
    p.SendMessage(WM_TIMER, CHoriNavigation::kClockTimer, 0);
    EXPECT_EQ(g_SkyState.m_dSecond, 31.0);
    // Leaves the mode that follows the clock, so that the time picked below is not tied to it.
    p.OnStop();
    EXPECT_EQ(g_SkyState.m_bNowMode, 0);

    // Each value carries a misleading other half, 8:00 in the date and 1 January in the time. The
    // result must take the day from the first and 21:30:15 from the second.
    p.m_dtDate = COleDateTime(2009, 5, 1, 8, 0, 0);
    p.m_dtTime = COleDateTime(2009, 1, 1, 21, 30, 15);
    p.UpdateData(FALSE);
    NMHDR hdr{};
    // Starts at 1 so that the 0 written by the handler can be seen.
    LRESULT result = 1;
    p.OnTimeChange(&hdr, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(g_ProgramState.m_dtCurrent, COleDateTime(2009, 5, 1, 21, 30, 15));
}

TEST_F(CHoriNavigationTest, OldNavigationKeys)
{
    CHoriNavigationProbe& p = Pane();
    // With the switch off the same key message must leave the time alone; with it on, VK_RIGHT is
    // one step forward, F starts the animation and Return stops it.
    g_ProgramState.m_nOldKeyNav = 0;
    p.SendMessage(WM_KP_OLD_KEY_NAV, VK_RIGHT, 3);
    EXPECT_EQ(g_ProgramState.m_dtCurrent, COleDateTime(2009, 3, 25, 21, 0, 0));
    g_ProgramState.m_nOldKeyNav = 1;
    p.SendMessage(WM_KP_OLD_KEY_NAV, VK_RIGHT, 3);
    EXPECT_EQ(g_ProgramState.m_dtCurrent, COleDateTime(2009, 3, 25, 21, 5, 0));
    p.SendMessage(WM_KP_OLD_KEY_NAV, 'F', 3);
    EXPECT_EQ(g_ProgramState.m_bHoriAnimating, 1);
    p.SendMessage(WM_KP_OLD_KEY_NAV, VK_RETURN, 3);
    EXPECT_EQ(g_ProgramState.m_bHoriAnimating, 0);
}

TEST_F(CHoriNavigationTest, LocationListKeepsSlotNumbers)
{
    Slot(0, "Berlin", -13.4, 52.5);
    Slot(1, "Empty", 0.0, 10.0);  // free slot
    Slot(2, "Nowhere", 5.0, 0.0); // latitude 0: unset
    Slot(3, "empty", -2.0, 40.0); // lower case is a name
    Slot(5, "Sydney", -151.2, -33.9, 1);
    // Set before the pane exists. The value is a slot number, while the list is indexed by
    // position, and free slots make the two differ: slots 0, 3 and 5 land at positions 0, 1 and 2.
    g_SkyState.m_nCitySel = 5;
    CHoriNavigationProbe& p = Pane();
    // This message fills the list, so the list is checked after it.
    p.SendMessage(WM_TIMER, CHoriNavigation::kLocationListTimer, 0);
    ASSERT_EQ(p.m_cbLocation.GetCount(), 3);
    CString text;
    p.m_cbLocation.GetLBText(2, text);
    // The star marks a slot whose online flag is set. It belongs to the list text alone; choosing
    // the entry stores the plain name.
    EXPECT_EQ(text, CString("*Sydney"));
    EXPECT_EQ(p.m_cbLocation.GetItemData(1), 3u);
    EXPECT_EQ(p.m_cbLocation.GetCurSel(), 2); // the entry of slot 5, not position 5

    p.m_cbLocation.SetCurSel(2);
    p.OnSelchangeLocation();
    EXPECT_EQ(g_SkyState.m_nCitySel, 5);
    EXPECT_EQ(g_SkyState.m_dLatitude, -33.9);
    EXPECT_EQ(g_SkyState.m_strLocationName, CString("Sydney"));
    // Follows the sign of the chosen latitude, so going back to Berlin below must clear it again.
    EXPECT_EQ(g_ProgramState.m_bSouthern, 1);
    p.m_cbLocation.SetCurSel(0);
    p.OnSelchangeLocation();
    EXPECT_EQ(g_ProgramState.m_bSouthern, 0);

    SCOPED_TRACE("a city selection that is not listed selects the first entry");
    // Slot 2 has latitude 0 and is left out of the list, so there is no entry to match this
    // selection.
    g_SkyState.m_nCitySel = 2;
    p.SendMessage(WM_TIMER, CHoriNavigation::kLocationListTimer, 0);
    EXPECT_EQ(p.m_cbLocation.GetCurSel(), 0);
}

// The chosen location shows whole in the field, short of the drop-down button, in both forms;
// a name that fits keeps the form's font. A name too long even at the smaller size shows its start
// and an ellipsis, still short of the button, while the list keeps the whole name.
TEST_F(CHoriNavigationTest, LocationFieldShowsTheWholeName)
{
    constexpr const char* kCampeche = "San Francisco de Campeche, Campeche, Mexico";
    constexpr const char* kLlanfair = "Llanfairpwllgwyngyll, Isle of Anglesey, Wales, United Kingdom";
    struct Case {
        const char* name;
        int form, width, height;
        const char* location;
        // True where the list must still use the pane's own font; cut tells whether the field text
        // must end in an ellipsis.
        bool formFont;
        bool cut;
    };
    const Case cases[] = {
        {"compact form, long name", 155, 251, 188, "Thousand Oaks, California, USA", false, false},
        {"compact form, short name", 155, 251, 188, "Berlin", true, false},
        {"compact form, 44 characters", 155, 251, 188, kCampeche, false, true},
        {"compact form, 61 characters", 155, 251, 188, kLlanfair, false, true},
        {"normal form, long name", 130, 313, 220, "Thousand Oaks, California, USA", true, false},
        {"normal form, 61 characters", 130, 313, 220, kLlanfair, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_ProgramState.m_nHoriNavDialogId = c.form;
        g_ProgramState.m_bCompact = c.form == 155 ? 1 : 0;
        Slot(0, c.location, 118.8, 34.2);
        g_SkyState.m_nCitySel = 0;
        // A host of its own for each row instead of Pane(), because the forms differ in size and
        // are chosen when the pane is built.
        CViewHost<CHoriNavigationProbe> host(c.width, c.height, new CHoriNavigationProbe);
        CHoriNavigationProbe& p = *host.view;
        host.host.ShowWindow(SW_SHOW);
        p.SendMessage(WM_TIMER, CHoriNavigation::kLocationListTimer, 0);
        ASSERT_EQ(p.m_cbLocation.GetCurSel(), 0);
        COMBOBOXINFO info{};
        // GetComboBoxInfo needs the size filled in by the caller, otherwise it fails.
        info.cbSize = sizeof info;
        ASSERT_TRUE(p.m_cbLocation.GetComboBoxInfo(&info));
        const CRect field(info.rcItem);
        EXPECT_LE(field.right, info.rcButton.left);
        const int end = LocationInkEnd(p.m_cbLocation, field);
        // At least some 20 pixels of ink, so a blank field can't pass the upper limit below.
        EXPECT_GT(end, field.left + 20);
        EXPECT_LE(end, field.right - 3) << "the name runs into the drop-down button";
        EXPECT_EQ(p.m_cbLocation.GetFont() == p.GetFont(), c.formFont);
        CString shown;
        p.m_cbLocation.GetWindowText(shown);
        const CString location(c.location);
        if (c.cut) {
            // The UTF-8 bytes of the ellipsis character. Its length is asked from CString below
            // instead of being taken as 1.
            const CString ellipsis("\xE2\x80\xA6");
            ASSERT_EQ(shown.Right(ellipsis.GetLength()), ellipsis) << shown;
            const CString head = shown.Left(shown.GetLength() - ellipsis.GetLength());
            EXPECT_GT(head.GetLength(), 10);
            EXPECT_EQ(location.Left(head.GetLength()), head) << "the field shows another name's start";
        } else {
            EXPECT_EQ(shown, location);
        }
        CString listed;
        p.m_cbLocation.GetLBText(0, listed);
        EXPECT_EQ(listed, location);
        EXPECT_EQ(p.m_cbLocation.GetCurSel(), 0);
        host.host.ShowWindow(SW_HIDE);
    }
}

TEST_F(CHoriNavigationTest, LocationEditorGetsTheSlotsAndItsChangesApplyAtOnce)
{
    Slot(0, "Berlin", -13.4, 52.5);
    Slot(1, "Far East", -73.25, -45.5);
    g_SkyState.m_nCitySel = 1;
    g_SkyState.m_dLatitude = -45.5;
    CHoriNavigationProbe& p = Pane();
    // A failed ASSERT inside the lambda leaves only the lambda, and an editor that never opens
    // would skip its checks; this flag catches the second case.
    bool seen = false;
    p.onEditor = [&](CLocationEditDlg& dlg) {
        seen = true;
        ASSERT_EQ(dlg.m_astrLatitude.GetSize(), 24);
        // The editor gets magnitudes and separate direction flags: latitude -45.5 becomes
        // "45.50000" with 1 for south, longitude -73.25 becomes "73.25000" with 0 for east.
        EXPECT_EQ(dlg.m_astrLatitude[1], CString("45.50000"));
        EXPECT_EQ(dlg.m_awNorthSouth[1], 1);
        EXPECT_EQ(dlg.m_astrLongitude[1], CString("73.25000"));
        EXPECT_EQ(dlg.m_awEastWest[1], 0);
        EXPECT_EQ(dlg.m_astrTimeZone[1], CString("1.0"));
        EXPECT_EQ(dlg.m_astrLocName[1], CString("Far East"));
        EXPECT_EQ(dlg.m_awEastWest[0], 0);
    };
    // Slot 1 is the selected city, so its changed latitude must reach the current position as soon
    // as the editor closes.
    p.onReload = [] { g_SkyState.m_dLocLatitude[1] = -40.0; };
    p.OnPlayForward();
    p.OnEditLocations();
    EXPECT_TRUE(seen);
    EXPECT_EQ(g_ProgramState.m_bHoriAnimating, 0);
    EXPECT_EQ(g_SkyState.m_dLatitude, -40.0);

    SCOPED_TRACE("an editor closed with 0 changes nothing");
    p.editorResult = 0;
    p.onEditor = nullptr;
    // Offers -30 this time; a latitude still at -40 afterwards shows that nothing was applied.
    p.onReload = [] { g_SkyState.m_dLocLatitude[1] = -30.0; };
    p.OnEditLocations();
    EXPECT_EQ(g_SkyState.m_dLatitude, -40.0);
}

TEST_F(CHoriNavigationTest, PrintStopsTheAnimationFirst)
{
    CHoriNavigationProbe& p = Pane();
    // Gives the print handler a running animation to stop.
    p.OnPlayForward();
    p.OnPrintButton();
    EXPECT_EQ(p.printJobs, 1);
    EXPECT_EQ(g_ProgramState.m_bHoriAnimating, 0);
}

} // namespace
