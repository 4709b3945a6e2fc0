// The main frame itself: creation and its timers, the start-up chain, the modes, the layout, the
// menu bar and its Alt letters, the toolbar, the icon and the keys.

#include "MainFrameFixture.h"

#include "platform/gdi/GdiIcons.h"
#include "platform/gdi/GdiQtBridge.h"
#include "platform/l10n/CLanguageFile.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/LaMenu.h"
#include "platform/ui/QtBridge.h"
#include "tests/common/AltLetters.h"
#include "views/common/ViewMessages.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QTest>
#include <QWidget>

namespace {

// The timer lists are compared whole and in order, so an added, dropped or reordered timer fails
// the test. No timer has been fired at this point, which is why the mode is still 0.
TEST_F(MainFrameTest, CreationArmsTheThreeTimersAndTheChainArmsLoaderAndMusic)
{
    // Each pair is a timer's id and its period in milliseconds.
    const std::vector<std::pair<UINT_PTR, UINT>> created = {{1703, 10}, {10, 1000}, {6, 180025}};
    EXPECT_EQ(created, m_pFrame->m_timers);
    EXPECT_EQ(0, m_pFrame->m_nMode);
    // The lambda returns a std::string because the CString dies when the lambda returns. The
    // temporary string lives until the end of the full expression, so the pointer from c_str() is
    // still valid during the comparison.
    EXPECT_STREQ("Kovra Razarevuzov V 2.60 A - 11/4/2009",
                 [&] {
                     CString title;
                     m_pFrame->GetWindowText(title);
                     return std::string(title);
                 }()
                     .c_str());
    EXPECT_STREQ("0260", g_ProgramState.m_strVersion);
    EXPECT_EQ(270, g_ProgramState.m_nDataVersion);

    Timer(CMainFrame::kStartTimer);
    const std::vector<std::pair<UINT_PTR, UINT>> chained = {
        {1703, 10}, {10, 1000}, {6, 180025}, {1967, 1000}, {1905, 10}};
    // The three creation timers must still stand in front, followed by the two the start-up chain
    // adds, so the chain may not arm any of the first three again.
    EXPECT_EQ(chained, m_pFrame->m_timers);
    // The intro when it is part of the program, else still the template's view.
    EXPECT_EQ(CMainFrame::ModeViewClass(7) != nullptr ? 7 : 0, m_pFrame->m_nMode);
}

TEST_F(MainFrameTest, FirstStartWritesDefaultsAndShowsTheSky)
{
    StartUp();
    const CProgramState& ps = g_ProgramState;
    EXPECT_EQ(1, ps.m_UsageRecord.m_nStartCount);
    EXPECT_EQ(1, GetInt("Locations", "datasaved"));
    EXPECT_EQ(1, GetInt("Locations", "DateFormat"));
    EXPECT_STREQ("London, England", GetString("Locations", "location3"));
    EXPECT_STREQ("0.1278", GetString("Locations", "longitude3"));
    EXPECT_STREQ("", GetString("Locations", "location4"));
    EXPECT_EQ(1, GetInt("Preferences", "CHECK"));
    EXPECT_EQ(2, GetInt("Preferences", "MAGLIMIT"));
    EXPECT_EQ(2, ps.m_nMagLimit);
    EXPECT_EQ(-1, ps.m_nSelStar);
    EXPECT_STREQ("Thousand Oaks, California, USA", g_SkyState.m_strLocationName);
    EXPECT_GT(ps.m_nStarsShown, 0);

    const int nSky = CMainFrame::FirstSkyMode();
    // Zero means there is no sky mode to show. Stopping here keeps the comparisons below from
    // passing against a frame that never left mode 0.
    ASSERT_NE(0, nSky);
    EXPECT_EQ(nSky, m_pFrame->m_nMode);
    EXPECT_EQ(nSky, ps.m_nViewMode);
    ASSERT_NE(nullptr, m_pFrame->m_pModeView);
    EXPECT_EQ(m_pFrame->m_pModeView, m_pFrame->GetActiveView());
}

// The rows run on one frame, each starting from the mode the row before it left. The last row
// returns to geocentric, and the checks after the loop rely on mode 2 being current.
TEST_F(MainFrameTest, ViewCommandsSwitchModesAndCountSeconds)
{
    StartUp();
    struct Row {
        const char* name;
        UINT nCommand;
        int nMode;
        // Exactly one of the three flags is set in each row, so a flag left over from the previous
        // mode is caught.
        BYTE hori, geo, helio;
    };
    const Row rows[] = {
        {"geocentric", ID_VIEW_GEOCENTRIC, 2, 0, 1, 0},
        {"heliocentric", ID_VIEW_HELIOCENTRIC, 1, 0, 0, 1},
        {"geocentric again", ID_VIEW_GEOCENTRIC, 2, 0, 1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Command(row.nCommand);
        EXPECT_EQ(row.nMode, m_pFrame->m_nMode);
        EXPECT_EQ(row.nMode, g_ProgramState.m_nViewMode);
        EXPECT_EQ(row.hori, m_pFrame->m_bHoriActive);
        EXPECT_EQ(row.geo, m_pFrame->m_bGeoActive);
        EXPECT_EQ(row.helio, m_pFrame->m_bHelioActive);
        EXPECT_EQ(0, m_pFrame->m_bIntroActive);
        EXPECT_EQ(m_pFrame->m_pModeView, m_pFrame->GetActiveView());
    }
    // One mode view at a time: the previous one is gone.
    int nViews = 0;
    // This walks the frame's direct children and counts only views, so toolbars and other bars add
    // nothing. A previous view that was not destroyed would make the count 2.
    for (CWnd* pChild = m_pFrame->GetWindow(GW_CHILD); pChild != nullptr; pChild = pChild->GetWindow(GW_HWNDNEXT))
        nViews += pChild->IsKindOf(RUNTIME_CLASS(CView)) ? 1 : 0;
    EXPECT_EQ(1, nViews);

    // Switching to the current mode changes nothing; an unknown mode neither.
    CView* pView = m_pFrame->m_pModeView;
    // Mode 2 is already current and 5 is the unknown one. Comparing the view pointer afterwards
    // shows that the view itself was left in place, which the mode number alone would not tell.
    m_pFrame->SwitchMode(2);
    m_pFrame->SwitchMode(5);
    EXPECT_EQ(pView, m_pFrame->m_pModeView);
    EXPECT_EQ(2, m_pFrame->m_nMode);

    // The counters are read first because start-up and the switches above may already have
    // counted. Two ticks in geocentric mode must then add 2 here and leave the heliocentric
    // counter alone.
    const int nGeo = g_ProgramState.m_UsageRecord.m_nGeoSeconds;
    const int nHelio = g_ProgramState.m_UsageRecord.m_nHelioSeconds;
    Timer(CMainFrame::kSecondsTimer);
    Timer(CMainFrame::kSecondsTimer);
    EXPECT_EQ(nGeo + 2, g_ProgramState.m_UsageRecord.m_nGeoSeconds);
    EXPECT_EQ(nHelio, g_ProgramState.m_UsageRecord.m_nHelioSeconds);

    // The stored text is compared with the live record, so the check holds whatever counts the
    // start left in it.
    Timer(CMainFrame::kSaveTimer);
    EXPECT_STREQ(g_ProgramState.m_UsageRecord.m_strText, GetString("Installed", "Data"));
}

TEST_F(MainFrameTest, MenuHoldsThePopupsInOrder)
{
    CMenu* pMenu = m_pFrame->GetMenu();
    ASSERT_NE(nullptr, pMenu);
    const std::vector<std::string> expected = {"&File",     "&View",    "&Config", "Search",  "Mag Limit", "Sound",
                                               "&Language", "&Website", "&Manual", "&Donate", "&About"};
    std::vector<std::string> popups;
    for (UINT i = 0; i < pMenu->GetMenuItemCount(); ++i) {
        CString text;
        // Popups have no command id, so the items are read by position. The text keeps its
        // ampersand, so a moved Alt letter fails the comparison as well as a moved popup.
        pMenu->GetMenuString(i, text, MF_BYPOSITION);
        popups.emplace_back(text);
    }
    EXPECT_EQ(expected, popups);
}

TEST_F(MainFrameTest, NoTwoItemsOfOneMenuTakeTheSameAltLetterInAnyLanguage)
{
    // The menu bar is one window to its Alt letters, and each of its popups another.
    CLanguageFile file;
    ASSERT_TRUE(file.Load(GetProgramDataPath("kovraplanetarium.la").Str()));
    for (const LanguageInfo& language : file.Languages()) {
        SCOPED_TRACE(language.m_strTag);
        ASSERT_TRUE(LaInit(GetProgramDataPath("kovraplanetarium.la"), "KOVRAP", language.m_wLangId));
        // A new menu is loaded for each language, so every translation starts from the resource's
        // own captions and not from those of the language before.
        CMenu menu;
        ASSERT_TRUE(menu.LoadMenu(IDR_MAINFRAME));
        ASSERT_TRUE(LaUpdateMenu(&menu));
        // Each call starts with an empty set of letters, so only items of the same level can
        // clash. Take gives back the earlier caption that holds the letter, or an empty string
        // when the letter was free.
        const auto check = [](const CMenu& level, const std::string& name) {
            CAltLetters taken;
            for (UINT i = 0; i < level.GetMenuItemCount(); ++i) {
                CString text;
                level.GetMenuString(i, text, MF_BYPOSITION);
                const std::string earlier = taken.Take(static_cast<LPCTSTR>(text));
                EXPECT_TRUE(earlier.empty())
                    << name << ": \"" << earlier << "\" and \"" << text << "\" take one Alt letter";
            }
            return taken.Count();
        };
        // The minimum keeps the check from passing on a bar that has no Alt letters at all. Of the
        // eleven captions in the test above, eight carry an ampersand.
        EXPECT_GE(check(menu, "the menu bar"), 8u);
        for (UINT i = 0; i < menu.GetMenuItemCount(); ++i)
            if (const CMenu* pPopup = menu.GetSubMenu(static_cast<int>(i)); pPopup != nullptr)
                check(*pPopup, "popup " + std::to_string(i));
    }
    // The loop leaves the last language of the file selected, so US English (0x0409) is set again
    // for whatever runs next.
    LaInit(GetProgramDataPath("kovraplanetarium.la"), "KOVRAP", 0x0409);
}

// Whether the toolbar shows the picture exactly somewhere inside the rectangle (its opaque pixels).
bool ShowsPicture(const QImage& bar, const CRect& rc, const QImage& picture)
{
    const QImage pic = picture.convertToFormat(QImage::Format_ARGB32);
    // Every offset at which the whole picture fits is tried. A 16 pixel picture in a 24 pixel
    // rectangle has offsets 0 to 8 on each axis; one larger than the rectangle has none, and the
    // result is false.
    for (int y0 = rc.top; y0 + pic.height() <= rc.bottom; ++y0)
        for (int x0 = rc.left; x0 + pic.width() <= rc.right; ++x0) {
            // Only fully opaque pixels are compared, since the others let the toolbar's background
            // through. The mask drops the alpha byte, leaving just the colour.
            bool bSame = true;
            for (int y = 0; y < pic.height() && bSame; ++y)
                for (int x = 0; x < pic.width() && bSame; ++x)
                    if (qAlpha(pic.pixel(x, y)) == 255)
                        bSame = (bar.pixel(x0 + x, y0 + y) & 0xFFFFFF) == (pic.pixel(x, y) & 0xFFFFFF);
            if (bSame)
                return true;
        }
    return false;
}

TEST_F(MainFrameTest, ToolbarButtonsFollowTheUpdateHandlersAndDrawTheirListsImages)
{
    StartUp();
    ASSERT_EQ(3, m_pFrame->m_nMode) << "the horizontal mode is part of the program";
    m_pFrame->ShowWindow(SW_SHOW);
    CTrueColorToolBar& bar = m_pFrame->m_wndToolBar;
    const auto check = [&](const char* name, std::initializer_list<std::pair<UINT, bool>> buttons) {
        SCOPED_TRACE(name);
        // The update handlers normally run when the program is idle. Sending the message runs them
        // now, and it must come before the grab or the picture would show the previous button
        // states.
        m_pFrame->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
        const QImage shot = AfxGetWidget(&bar)->grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (const auto& [nID, bEnabled] : buttons) {
            SCOPED_TRACE(nID);
            const int nIndex = bar.CommandToIndex(nID);
            CRect rc;
            bar.GetItemRect(nIndex, &rc);
            // Images count the buttons only, not the separators.
            int nImage = 0;
            // With five items before the button, two of them separators, its image is number 3.
            for (int i = 0; i < nIndex; ++i)
                nImage += bar.GetItemID(i) != ID_SEPARATOR ? 1 : 0;
            EXPECT_EQ(bEnabled, bar.GetToolBarCtrl().IsButtonEnabled(static_cast<int>(nID)) != FALSE);
            // The picture must come from the list that matches the state, so a button that is
            // disabled but still drawn as enabled fails.
            CImageList& list = bEnabled ? bar.m_ilNormal : bar.m_ilDisabled;
            EXPECT_TRUE(ShowsPicture(shot, rc, KpGdiQtImageListImage(list.m_hImageList, nImage)));
        }
    };
    // The current mode's button is the disabled one, while the coordinate search stays enabled in
    // both modes.
    check("horizontal", {{ID_VIEW_HORIZONTAL, false},
                         {ID_VIEW_GEOCENTRIC, true},
                         {ID_VIEW_HELIOCENTRIC, true},
                         {ID_SEARCH_FINDCOORDINATES, true}});
    Command(ID_VIEW_GEOCENTRIC);
    check("geocentric", {{ID_VIEW_HORIZONTAL, true},
                         {ID_VIEW_GEOCENTRIC, false},
                         {ID_VIEW_HELIOCENTRIC, true},
                         {ID_SEARCH_FINDCOORDINATES, true}});
}

TEST_F(MainFrameTest, CompactLayoutBelow900By610)
{
    StartUp();
    m_pFrame->ShowWindow(SW_SHOW);
    // Each pair of rows sits on either side of one limit with the other dimension well clear of
    // its own: 899 and 900 wide, then 609 and 610 high. Falling below either limit is enough for
    // the compact layout, and the limits themselves belong to the full one.
    const struct {
        int cx, cy;
        BYTE compact;
    } rows[] = {{899, 700, 1}, {900, 700, 0}, {1000, 609, 1}, {1000, 610, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.cx << " x " << row.cy);
        // The frame is as much larger as its borders, menu and bars take, until the client area fits.
        CSize request(row.cx, row.cy);
        // Each pass adds what the client area lacked. If 900 x 700 is wanted and the client area
        // comes out as 884 x 640, the next request is 916 x 760. Further passes cover borders or
        // bars whose own size changes with the frame's.
        for (int pass = 0; pass < 3; ++pass) {
            m_pFrame->MoveWindow(0, 0, request.cx, request.cy);
            // The wait runs the event loop, so the resize is handled before the client area is
            // measured.
            QTest::qWait(20);
            CRect rcClient;
            m_pFrame->GetClientRect(&rcClient);
            if (rcClient.Size() == CSize(row.cx, row.cy))
                break;
            request += CSize(row.cx, row.cy) - rcClient.Size();
        }
        CRect rcClient;
        m_pFrame->GetClientRect(&rcClient);
        // The rows differ by a single pixel, so the compact flag means something only at exactly
        // the wanted size.
        ASSERT_EQ(CSize(row.cx, row.cy), rcClient.Size());
        EXPECT_EQ(row.compact, g_ProgramState.m_bCompact);
    }
}

TEST_F(MainFrameTest, FrameShowsTheProgramIcon)
{
    ASSERT_TRUE(IsIconResource(IDR_MAINFRAME));
    ASSERT_NE(nullptr, m_pFrame->GetIcon(TRUE));
    SIZE size{};
    ASSERT_TRUE(KpGetIconSize(m_pFrame->GetIcon(TRUE), &size));
    EXPECT_EQ(48, size.cx);
    // The icon is read from the top-level Qt window, which shows that the frame's icon handle also
    // reached the window the user sees.
    const QIcon icon = AfxGetWidget(m_pFrame)->window()->windowIcon();
    ASSERT_FALSE(icon.isNull());
    // The ringed planet sits right of the middle; the corners are clear.
    const QImage img = icon.pixmap(48, 48).toImage().convertToFormat(QImage::Format_ARGB32);
    // A transparent corner shows that the icon's mask survived the conversion to a Qt icon.
    EXPECT_EQ(0, qAlpha(img.pixel(0, 0)));
    EXPECT_GT(qRed(img.pixel(28, 21)), 200);
}

TEST_F(MainFrameTest, KeysGoToTheNavigationPaneByMessageWhenTheOldKeysAreOn)
{
    StartUp();
    m_pFrame->SwitchMode(3);
    ASSERT_EQ(3, m_pFrame->m_nMode);
    struct Row {
        const char* name;
        int nOldKeyNav;
        bool bAnimatingBefore;
        UINT nKey;
        BYTE animatingAfter;
    };
    // The flag is 1 for either direction of play. The rows that expect no effect start from both
    // states, so a key that wrongly starts the animation and one that wrongly stops it are both
    // noticed.
    const Row rows[] = {
        {"F plays forward", 1, false, 'F', 1},
        {"B plays backward", 1, false, 'B', 1},
        {"Return stops", 1, true, VK_RETURN, 0},
        {"another key does nothing", 1, true, 'Q', 1},
        {"old keys off: F does nothing", 0, false, 'F', 0},
        {"old keys off: Return does nothing", 0, true, VK_RETURN, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Every row begins from a stopped animation, whatever the row before it left running.
        m_pFrame->StopAllAnimations();
        // The click goes to all descendants of the frame, so the pane that owns control 1057 gets
        // it without the test having to find that pane.
        if (row.bAnimatingBefore)
            m_pFrame->SendMessageToDescendants(WM_COMMAND, static_cast<WPARAM>(MAKELONG(1057, BN_CLICKED)), 0);
        g_ProgramState.m_nOldKeyNav = row.nOldKeyNav;
        // The message is handed straight to PreTranslateMessage, so the result does not depend on
        // keyboard focus or on the message queue. Letter keys use their upper-case character as
        // the key code.
        MSG msg{m_pFrame->m_hWnd, WM_KEYDOWN, row.nKey, 0, 0, {0, 0}};
        m_pFrame->PreTranslateMessage(&msg);
        EXPECT_EQ(row.animatingAfter, g_ProgramState.m_bHoriAnimating);
    }
    // The last row leaves the animation running, so it is stopped before the fixture takes the
    // frame down.
    m_pFrame->StopAllAnimations();
}

} // namespace
