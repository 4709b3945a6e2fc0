// The menu's commands: the magnitude limit, the web pages and the invitation, the data update, the
// music, the language and the about box.

#include "MainFrameFixture.h"

#include "app/ShellAddresses.h"
#include "music/WMp3.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/CMenu.h"
#include "tests/common/MessageBoxRecorder.h"
#include "tests/online/TestHttpServer.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// Each command must do three things together: set the level in the program state, store the same
// level under MAGLIMIT, and filter the stars by the limit that belongs to it. The level is an
// index and not the limit itself, for example level 3 for 5.8.
TEST_F(MainFrameTest, MagLimitCommandsStoreTheLevelAndApplyItsLimit)
{
    StartUp();
    struct Row {
        const char* name;
        UINT nCommand;
        int nLevel;
        double dLimit;
    };
    const Row rows[] = {
        {"5.2 applies 5.2", ID_MAGLIMIT_52, 0, 5.2},
        {"5.8", ID_MAGLIMIT_58, 3, 5.8},
        {"6.7", ID_MAGLIMIT_67, 7, 6.7},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Command(row.nCommand);
        EXPECT_EQ(row.nLevel, g_ProgramState.m_nMagLimit);
        EXPECT_EQ(row.nLevel, GetInt("Preferences", "MAGLIMIT"));
        // Taken before the catalogue is asked again, so that the count the command left is
        // compared with a fresh count for the row's limit.
        const int nShown = g_ProgramState.m_nStarsShown;
        EXPECT_EQ(g_ProgramState.m_Catalogue.ApplyMagLimit(row.dLimit), nShown);
    }
}

TEST_F(MainFrameTest, WebCommandsOpenTheConfiguredHostAndMarkTheFlag)
{
    StartUp();
    // The flag is cleared once and not for each row, so the order of the rows matters. The song
    // page has to come first to show that it leaves 0; the next row raises the flag to 1 and the
    // rows after it expect it to stay there.
    g_ProgramState.m_bWebPageOpened = 0;
    struct Row {
        const char* name;
        UINT nCommand;
        const char* address;
        BYTE flag;
    };
    const Row rows[] = {
        {"about the song leaves the flag", ID_SOUND_ABOUTSONG, "http://127.0.0.1/html/song.php", 0},
        {"find coordinates", ID_SEARCH_FINDCOORDINATES, "http://127.0.0.1/html/editlocation.php", 1},
        {"home page", ID_WEBSITE_HOMEPAGE, "http://127.0.0.1", 1},
        {"manual", ID_MANUAL_ONLINE, "http://127.0.0.1/EN/manual.php", 1},
        {"donate", ID_DONATE_SUPPORT, "http://127.0.0.1/html/donate.php", 1},
        {"dedicate", ID_DONATE_DEDICATESTAR, "http://127.0.0.1/html/dedicated.php", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Command(row.nCommand);
        // back() on an empty list is undefined, so a command that opened nothing has to stop the
        // test here.
        ASSERT_FALSE(Opened().empty());
        EXPECT_EQ(row.address, Opened().back());
        EXPECT_EQ(row.flag, g_ProgramState.m_bWebPageOpened);
    }
}

TEST_F(MainFrameTest, WebCommandsWithNothingToOpenTheAddressSaySo)
{
    // No opener on the path: nothing can open a page or a mail.
    SetShellOpenHook({});
    const char* pszPath = std::getenv("PATH");
    // Copied into a string because a later setenv may invalidate the pointer that getenv returned.
    const std::string savedPath = pszPath != nullptr ? pszPath : "";
    // The test's own folder becomes the whole search path, so no opener program is found in it.
    setenv("PATH", m_strFolder.c_str(), 1);
    const auto texts = RecordMessageBoxes();
    const struct {
        const char* name;
        UINT nCommand;
        std::string address;
    } rows[] = {
        {"home page", ID_WEBSITE_HOMEPAGE, "http://127.0.0.1"},
        {"manual", ID_MANUAL_ONLINE, "http://127.0.0.1/EN/manual.php"},
        {"donate", ID_DONATE_SUPPORT, "http://127.0.0.1/html/donate.php"},
        {"about the song", ID_SOUND_ABOUTSONG, "http://127.0.0.1/html/song.php"},
        {"find coordinates", ID_SEARCH_FINDCOORDINATES, "http://127.0.0.1/html/editlocation.php"},
        // The mail as the user reads it, its escapes decoded.
        {"invite a friend", ID_WEBSITE_INVITEFRIEND,
         "mailto:?subject=Kovra Razarevuzov astronomy software suggestion&body=Dear <NAME>\n\nI found this nice "
         "astronomy program and thought you may like it too.\n\nHere is the download link: http://127.0.0.1\n\nPS: "
         "Please feel free to forward this email also to your best friend !"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Both the texts and the flag start afresh for each row: the comparison below wants
        // exactly one box per command, and a 0 in the flag must mean that the failed opening did
        // not set it.
        texts->clear();
        g_ProgramState.m_bWebPageOpened = 0;
        Command(row.nCommand);
        EXPECT_EQ(std::vector<std::string>{"No web browser or mail program could open this address:\n" + row.address},
                  *texts);
        EXPECT_EQ(0, g_ProgramState.m_bWebPageOpened);
    }
    // The environment belongs to the whole process, so later tests would otherwise search the test
    // folder too.
    setenv("PATH", savedPath.c_str(), 1);
}

TEST_F(MainFrameTest, ManualAndFindCoordinatesAddressesComeFromTheLanguageFile)
{
    const std::string file = m_strFolder + "/pages.la";
    {
        std::ofstream out(file);
        // The English line is the key and the German line below it the translation. The first pair
        // gives an ordinary web page, the second a file address that must not be opened.
        out << "language en 0x0409 English\nlanguage de 0x0407 Deutsch\n"
               "en: http://www.kovrasoftware.com/EN/manual.php\nde: http://www.kovrasoftware.com/DE/handbuch.php\n"
               "en: http://www.kovrasoftware.com/html/editlocation.php\nde: file:///etc/passwd\n";
    }
    // 0x0407 selects the German lines of the file just written.
    ASSERT_TRUE(LaInit(file.c_str(), "KOVRAP", 0x0407));
    const auto texts = RecordMessageBoxes();
    Command(ID_MANUAL_ONLINE);
    // The page of the language, on the configured host.
    ASSERT_FALSE(Opened().empty());
    // Only the path comes from the translation. The host written in the file gives way to the
    // configured one, here 127.0.0.1.
    EXPECT_EQ("http://127.0.0.1/DE/handbuch.php", Opened().back());
    // An address of another kind is refused by the opener, and the user hears of it.
    const std::size_t nOpened = Opened().size();
    Command(ID_SEARCH_FINDCOORDINATES);
    // The count of opened addresses stands still while one box appears, so the refusal is neither
    // silent nor reported twice.
    EXPECT_EQ(nOpened, Opened().size());
    EXPECT_EQ(1u, texts->size());
    // The loaded language outlives this test, so the program's own file and English are put back
    // for the tests that follow.
    LaInit(GetProgramDataPath("kovraplanetarium.la"), "KOVRAP", 0x0409);
}

TEST_F(MainFrameTest, InvitationIsAMailWithEncodedSubjectAndBody)
{
    const std::string address(InviteFriendAddress());
    // A position of 0 means the address begins with this text. Blanks become %20, the angle
    // brackets %3C and %3E, and a line feed %0A, so the two line feeds after the greeting read
    // %0A%0A.
    EXPECT_EQ(0u, address.find("mailto:?subject=Kovra%20Razarevuzov%20astronomy%20software%20suggestion&body=Dear%20%"
                               "3CNAME%3E%0A%0AI%20found"));
    // The link inside the body is encoded as well: its colon and slashes become %3A and %2F, so
    // that they are read as text of the mail.
    EXPECT_NE(std::string::npos, address.find("http%3A%2F%2F127.0.0.1%0A%0APS%3A"));
    EXPECT_TRUE(IsOpenableAddress(address));
}

TEST_F(MainFrameTest, UpdateDataTellsItsOutcome)
{
    CTestHttpServer server;
    const struct {
        const char* name;
        std::string reply;
        const char* text;
    } rows[] = {
        {"dedications stored", "HTTP/1.1 200 OK\r\nContent-Length: 13\r\n\r\nSJD-Vega|AHOA", "Update OK"},
        {"no answer", "", "Can't connect to server."},
    };
    // The command takes its port from the settings, which leads it to the local server started
    // above.
    SetInt("Setup", "ServerPort", server.Port());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The first reply carries a body of 13 bytes, the length its header announces. The second
        // is empty, so the client gets no HTTP answer and has to report a failed connection.
        server.Script(SimpleReply(row.reply));
        const auto texts = RecordMessageBoxes();
        Command(ID_CONFIG_UPDATEDATA);
        // The outcome may arrive after the command has returned, so the event loop is run until a
        // box is recorded, for at most ten seconds.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !texts->empty(); }, 10000));
        EXPECT_EQ(std::vector<std::string>{row.text}, *texts);
    }
}

TEST_F(MainFrameTest, MusicWithoutPlayerCountsAsNotPlaying)
{
    // The music timer has not been delivered in this test, so the frame has no player yet.
    ASSERT_EQ(nullptr, m_pFrame->m_pMp3);
    Command(ID_SOUND_STARTMUSIC);
    EXPECT_EQ(1, g_ProgramState.m_bMusicOn);
    CCmdUI ui;
    ui.m_nID = ID_SOUND_STARTMUSIC;
    // The command alone sets the flag to 1. The menu's update handler then looks for a player that
    // is really playing, finds none and sets the flag back to 0.
    m_pFrame->OnUpdateStartMusic(&ui);
    EXPECT_EQ(0, g_ProgramState.m_bMusicOn);
    Command(ID_SOUND_STOPMUSIC);
    EXPECT_EQ(0, g_ProgramState.m_bMusicOn);
}

TEST_F(MainFrameTest, MusicTimerStartsTheRealPlayerAndStartMusicWakesASilentOne)
{
    if (!std::filesystem::exists(std::string(GetProgramDataPath("dsh.dat"))))
        GTEST_SKIP() << "no music file built";
    // Chosen before the timer makes the player, so that the test needs no sound hardware.
    SetString("Setup", "AudioDevice", "null");
    // With music allowed the timer makes a player and starts it. With m_bNoMusic set it still
    // makes the player but leaves it silent and not ready, and the start command has to wake it.
    const struct {
        const char* name;
        BYTE bNoMusic;
        BYTE bReady;
    } rows[] = {{"music on", 0, 1}, {"silent start", 1, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The row before closed its frame at its end, so this row needs a new one whose player has
        // not been made.
        if (m_pFrame == nullptr)
            Open();
        g_ProgramState.m_bNoMusic = row.bNoMusic;
        Timer(CMainFrame::kMusicTimer);
        ASSERT_NE(nullptr, m_pFrame->m_pMp3) << "the player could not be made (decoder or device missing)";
        EXPECT_EQ(row.bReady, m_pFrame->m_bMusicReady);
        EXPECT_EQ(row.bReady == 1, m_pFrame->m_pMp3->IsPlaying() != 0);

        // Started for both rows: a player already running must keep playing, and the silent one
        // must become ready and play.
        Command(ID_SOUND_STARTMUSIC);
        EXPECT_EQ(1, m_pFrame->m_bMusicReady);
        EXPECT_TRUE(m_pFrame->m_pMp3->IsPlaying());
        CCmdUI ui;
        ui.m_nID = ID_SOUND_STARTMUSIC;
        m_pFrame->OnUpdateStartMusic(&ui);
        EXPECT_EQ(1, g_ProgramState.m_bMusicOn);

        Command(ID_SOUND_STOPMUSIC);
        EXPECT_FALSE(m_pFrame->m_pMp3->IsPlaying());
        EXPECT_EQ(0, g_ProgramState.m_bMusicOn);
        // The next row must see the timer make a player of its own, not meet the one from this
        // row.
        Close();
    }
}

TEST_F(MainFrameTest, LanguagePopupListsEachLanguageOnceWithTheCurrentChecked)
{
    CMenu* pMenu = m_pFrame->GetMenu();
    ASSERT_NE(nullptr, pMenu);
    CMenu* pLanguage = nullptr;
    // The popup is found by its text, so the test does not depend on its position in the menu bar.
    for (UINT i = 0; i < pMenu->GetMenuItemCount(); ++i) {
        CString text;
        pMenu->GetMenuString(i, text, MF_BYPOSITION);
        if (text == "&Language")
            pLanguage = pMenu->GetSubMenu(static_cast<int>(i));
    }
    ASSERT_NE(nullptr, pLanguage);
    ASSERT_GT(LaGetLangCount(), 1);
    // The handler runs each time the popup is updated. The second pass shows that it rebuilds the
    // list and does not append the languages again.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        CCmdUI ui;
        ui.m_nID = ID_LANGUAGE_FIRST;
        ui.m_nIndex = 0;
        ui.m_pMenu = pLanguage;
        UpdateLanguageMenu(&ui, ID_LANGUAGE_FIRST);
        ASSERT_EQ(static_cast<UINT>(LaGetLangCount()), pLanguage->GetMenuItemCount());
        // The command IDs run on from ID_LANGUAGE_FIRST in list order, so the language at index 2
        // has ID_LANGUAGE_FIRST + 2.
        for (int i = 0; i < LaGetLangCount(); ++i)
            EXPECT_EQ(ID_LANGUAGE_FIRST + i, pLanguage->GetMenuItemID(i));
        // The state may carry other bits, so only the check mark is compared.
        EXPECT_EQ(static_cast<UINT>(MF_CHECKED), pLanguage->GetMenuState(ID_LANGUAGE_FIRST, MF_BYCOMMAND) & MF_CHECKED);
    }
}

TEST_F(MainFrameTest, LanguageChoiceNoticeIsInformation)
{
    // MB_OK is 0 but the information icon is not, so the starting 0 fails the comparison below if
    // no box comes up.
    UINT nType = 0;
    AfxSetMessageBoxHook([&](CWnd*, const CString&, const CString&, UINT n) {
        nType = n;
        return IDOK;
    });
    m_app.OnLanguage(ID_LANGUAGE_FIRST); // English, the language already in use
    EXPECT_EQ(static_cast<UINT>(MB_ICONINFORMATION | MB_OK), nType);
}

TEST_F(MainFrameTest, AboutStopsTheAnimationsThenOpensTheBox)
{
    struct Row {
        const char* name;
        bool bSky;
    };
    const Row rows[] = {{"horizontal sky animating", true}, {"intro screen, no pane", false}};
    // An earlier frame closed as main window asked the application to quit, which ends every modal
    // loop at once; a run of the application's own loop clears that.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Timer(CMainFrame::kStartTimer);
        // Only this row loads the sky and enters mode 3, because the animation needs the
        // horizontal pane with its button.
        if (row.bSky) {
            Timer(CMainFrame::kLoaderTimer);
            m_pFrame->SwitchMode(3);
            ASSERT_EQ(3, m_pFrame->m_nMode);
            // The pane's ">>" button.
            m_pFrame->SendMessageToDescendants(WM_COMMAND, static_cast<WPARAM>(MAKELONG(1057, BN_CLICKED)), 0);
            ASSERT_EQ(1, g_ProgramState.m_bHoriAnimating);
        }
        // Stays -1 if the timer below never runs, which keeps a box that did not open from passing
        // as a stopped animation.
        int nAnimatingWhileOpen = -1;
        std::string caption;
        // Queued before the command because the box is modal: Command does not return until the
        // box closes, and the timer fires inside the box's own loop.
        QTimer::singleShot(0, [&] {
            nAnimatingWhileOpen = g_ProgramState.m_bHoriAnimating;
            for (QWidget* pTop : QApplication::topLevelWidgets())
                if (pTop->isVisible() && pTop->isModal()) {
                    caption = pTop->windowTitle().toStdString();
                    QWidget* pFocus = pTop->focusWidget();
                    // Escape goes to the widget that has the focus, or to the box itself if none
                    // has, and closes the box so that Command can return.
                    QTest::keyClick(pFocus != nullptr ? pFocus : pTop, Qt::Key_Escape);
                }
        });
        Command(ID_APP_ABOUT);
        EXPECT_EQ(0, nAnimatingWhileOpen);
        EXPECT_EQ("Info about Kovra Razarevuzov", caption);
        EXPECT_EQ(0, g_ProgramState.m_bHoriAnimating);
    }
}

} // namespace
