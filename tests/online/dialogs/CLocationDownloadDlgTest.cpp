/*
 * Drives the location editor's download and login commands against the loopback server and checks
 * the status line, the online list, the stored list file and the stored login. A test scripts the
 * server's reply, then runs the editor modally with a script that presses a button, copies what
 * the controls show and closes the window. Pressing the download button returns only once the
 * download is over, so whatever must happen meanwhile, such as filling in the login dialog, hangs
 * on a timer started before the press.
 */
#include "DialogDriver.h"

#include "astro/CSkyState.h"
#include "online/CLocationDownload.h"
#include "online/CSettingsStore.h"
#include "online/OnlineWorkers.h"
#include "online/dialogs/CLocationEditDlg.h"
#include "online/dialogs/CLoginDlg.h"
#include "res/OnlineResources.h"
#include "platform/gdi/CPaintDC.h"
#include "res/ResourceIds.h"
#include "platform/ui/QtBridge.h"

#include <QTimer>

#include <chrono>

namespace {

using CEditor = CDriven<CLocationEditDlg>;

// Three records for slots 1, 2 and 4, so the numbering has a gap that the list must cope with. The
// rows expected below carry a star where a record's last field is 1 (Wien, Lima) and none where it
// is 0 (Quito).
constexpr char kRecords[] = "*|1|Wien|Wien|AT||-16.3667|48.2|1|86|1|**"
                            "*|2|Quito|Quito|EC||78.5|-0.22|-5|500|0|**"
                            "*|4|Lima|Lima|PE||77.03|-12.04|-5|7777|1|**";

class CLocationDownloadDlgTest : public DialogTestEnv {
protected:
    // Gives every slot a name and a time zone, as each editor is filled from m_sky before it runs.
    void SetUp() override
    {
        DialogTestEnv::SetUp();
        KpRegisterOnlineResources();
        for (int i = 0; i < kLocationSlots; ++i) {
            m_sky.m_strLocName[i] = "Empty";
            m_sky.m_dLocTimeZone[i] = 1.0;
        }
    }
    // Scripts a complete reply with a matching Content-Length. It stays in force for every later
    // connection until the next script replaces it.
    void Reply(const std::string& body)
    {
        m_server.Script(
            SimpleReply("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body));
    }
    // Presses "Download / Sync. locations" and closes; the status line and online rows it left.
    void Download(std::function<void()> onLoginDialog = nullptr)
    {
        // Each call builds a new editor, so rows seen after a second call cannot be left over in
        // the list box of the first.
        CEditor dlg(nullptr);
        dlg.FillFromSkyState(m_sky);
        dlg.script = [&](CEditor& d) {
            // Armed before the press, because the press does not return while the login dialog is
            // open; the timer then fires from within that wait.
            if (onLoginDialog)
                QTimer::singleShot(50, onLoginDialog);
            d.Press(IDC_LOC_DOWNLOAD);
            m_status = d.Text(IDC_LOC_STATUS);
            // A test may call Download several times, and rows must not pile up from one call to
            // the next.
            m_rows.clear();
            for (int r = 0; r < d.m_lbOnline.GetCount(); ++r) {
                CString text;
                d.m_lbOnline.GetText(r, text);
                m_rows.push_back(text);
            }
            // No row is selected here, so these are the details the editor shows of its own
            // accord.
            m_details = d.Text(IDC_LOC_ONLINE_LONGITUDE) + "|" + d.Text(IDC_LOC_ONLINE_DLS);
            // Ends DoModal. The controls are read before this, and the members keep their texts
            // after the editor is gone.
            d.SendMessage(WM_CLOSE);
        };
        dlg.DoModal();
    }
    CSkyState m_sky;
    CString m_status;
    CString m_details;
    std::vector<CString> m_rows;
};

// The login dialog that the download opens, found among the top-level windows.
CDialog* OpenLoginDialog()
{
    // The active window is tried first, then the parent of the focused control, in case the focus
    // sits in one of the dialog's fields. The caption decides, and the cast to CDialog relies on
    // it; with no match the result is null, which callers assert against.
    for (CWnd* pWnd : {CWnd::GetActiveWindow(), CWnd::GetFocus() ? CWnd::GetFocus()->GetParent() : nullptr}) {
        CString caption;
        if (pWnd != nullptr)
            pWnd->GetWindowText(caption);
        if (caption == "Password required")
            return static_cast<CDialog*>(pWnd);
    }
    return nullptr;
}

// A window of the test's own whose timer runs a check on every tick and asks for a repaint.
class CTicker : public CWnd {
public:
    std::function<void()> onTick;
    int ticks = 0;
    int paints = 0;
    afx_msg void OnTimer(UINT_PTR)
    {
        ++ticks;
        if (onTick)
            onTick();
        // Asks for a repaint on each tick, so that paints grows only if paint messages are
        // dispatched as well as timer messages.
        Invalidate(FALSE);
    }
    afx_msg void OnPaint()
    {
        CPaintDC dc(this);
        ++paints;
    }

protected:
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTicker, CWnd)
    ON_WM_TIMER()
    ON_WM_PAINT()
END_MESSAGE_MAP()

} // namespace

TEST_F(CLocationDownloadDlgTest, AGoodReplyListsEveryNamedSlotWithItsDetails)
{
    CSettingsStore().SaveLogin("a@b.c", "pw");
    // The two characters before CHN- show that the marker need not open the body.
    Reply(std::string("xxCHN-") + kRecords + "MNH");
    Download();
    EXPECT_EQ(m_status, "Update OK");
    EXPECT_EQ(m_rows, (std::vector<CString>{"*Wien, AT", "Quito, EC", "*Lima, PE"}));
    EXPECT_EQ(m_details, "Geo Longitude: 16.3667\xC2\xB0 West |DLS of Germany");
}

TEST_F(CLocationDownloadDlgTest, FailuresKeepTheStoredListAndSayWhy)
{
    CSettingsStore().SaveLogin("a@b.c", "pw");
    // A good download first, so that the failures below have a stored list they could damage.
    Reply(std::string("CHN-") + kRecords + "MNH");
    Download();
    ASSERT_EQ(m_rows.size(), 3u);
    struct Case {
        const char* name;
        std::string reply;
        const char* status;
    };
    const Case cases[] = {
        {"wrong password", "USERWRONG", "Username/Password wrong !"},
        {"MNH before CHN", "MNH CHN-x", "Can't connect to server."},
        {"no markers", "maintenance", "Can't connect to server."},
    };
    // Taken after the good download; every failure must leave the file byte for byte the same.
    const std::string stored = ReadFile(DataFile("locdata.dat"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reply(c.reply);
        Download();
        EXPECT_EQ(m_status, c.status);
        EXPECT_EQ(m_rows.size(), 3u);
        EXPECT_EQ(ReadFile(DataFile("locdata.dat")), stored);
    }
}

TEST_F(CLocationDownloadDlgTest, ServerDownSaysSo)
{
    CSettingsStore().SaveLogin("a@b.c", "pw");
    // Replaces the test server's port with port 1, where the test counts on nothing listening.
    Profile().WriteProfileInt(kOnlineSection, kServerPortEntry, 1);
    Download();
    EXPECT_EQ(m_status, "Can't connect to server.");
    EXPECT_TRUE(m_rows.empty());
}

TEST_F(CLocationDownloadDlgTest, WithoutALoginTheLoginDialogAsksAndOnlyAGoodOneIsStored)
{
    // Both markers with no record between them: still a valid reply, which the second download
    // reports as "Update OK".
    Reply("CHN-MNH");
    const int nBefore = m_server.Connections();
    Download([]() {
        CDialog* pLogin = OpenLoginDialog();
        ASSERT_NE(pLogin, nullptr);
        pLogin->SetDlgItemText(IDC_LOGIN_USER, "no-at-sign");
        pLogin->SetDlgItemText(IDC_LOGIN_PASSWORD, "pw");
        pLogin->SendMessage(WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_status, "");
    // An unchanged count shows that the malformed address was turned down before any connection
    // was made.
    EXPECT_EQ(m_server.Connections(), nBefore);
    // Marker values: NOEMAIL is still there afterwards only if LoadLogin found no login to put in
    // its place.
    CString email = "NOEMAIL", password = "NOPASS";
    CSettingsStore().LoadLogin(email, password);
    EXPECT_EQ(email, "NOEMAIL");

    Download([]() {
        CDialog* pLogin = OpenLoginDialog();
        ASSERT_NE(pLogin, nullptr);
        pLogin->SetDlgItemText(IDC_LOGIN_USER, "Me@Example.org");
        pLogin->SetDlgItemText(IDC_LOGIN_PASSWORD, "pw");
        pLogin->SendMessage(WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(m_status, "Update OK");
    // The address was typed in mixed case and must reach the server in lower case.
    EXPECT_NE(m_server.LastRequest().find("user=me@example.org&"), std::string::npos);
}

TEST_F(CLocationDownloadDlgTest, ChangeUserLoginStoresOnlyAConfirmedGoodLogin)
{
    struct Case {
        const char* name;
        const char* user;
        const char* password;
        const char* stored;
    };
    // The good login has to come last: the cases share one settings store, so an earlier success
    // would be found in place of NOEMAIL.
    const Case cases[] = {
        {"empty user", "", "pw", "NOEMAIL"},
        {"no password", "a@b.c", "", "NOEMAIL"},
        {"good", "new@x.org", "pw2", "new@x.org"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CEditor dlg(nullptr);
        dlg.FillFromSkyState(m_sky);
        dlg.script = [&](CEditor& d) {
            // Capturing by reference works because the timer fires while the press below is still
            // running, with c and the script's locals alive.
            QTimer::singleShot(50, [&]() {
                CDialog* pLogin = OpenLoginDialog();
                ASSERT_NE(pLogin, nullptr);
                pLogin->SetDlgItemText(IDC_LOGIN_USER, c.user);
                pLogin->SetDlgItemText(IDC_LOGIN_PASSWORD, c.password);
                pLogin->SendMessage(WM_COMMAND, IDOK, 0);
            });
            d.Press(IDC_LOC_CHANGE_LOGIN);
            EXPECT_EQ(d.Text(IDC_LOC_STATUS), "");
            d.SendMessage(WM_CLOSE);
        };
        dlg.DoModal();
        CString email = "NOEMAIL", password = "NOPASS";
        CSettingsStore().LoadLogin(email, password);
        EXPECT_EQ(email, c.stored);
    }
}

TEST_F(CLocationDownloadDlgTest, WithoutASecretStoreTheTypedLoginIsUsedAndTheUserIsTold)
{
    const std::string notice = "Your login could not be kept, as this desktop offers no keyring (secret service). "
                               "You will be asked for it again next time.";
    // Makes the fixture's secret store give no answer, as on a desktop without a keyring.
    m_secrets.bAnswers = false;
    Reply("CHN-MNH");
    const auto typeLogin = []() {
        CDialog* pLogin = OpenLoginDialog();
        ASSERT_NE(pLogin, nullptr);
        pLogin->SetDlgItemText(IDC_LOGIN_USER, "Me@Example.org");
        pLogin->SetDlgItemText(IDC_LOGIN_PASSWORD, "pw");
        pLogin->SendMessage(WM_COMMAND, IDOK, 0);
    };
    Download(typeLogin);
    EXPECT_EQ(m_status, "Update OK");
    EXPECT_NE(m_server.LastRequest().find("user=me@example.org&"), std::string::npos);
    // Exactly one box with this text: the failure to keep the login is told once and does not stop
    // the download.
    EXPECT_EQ(m_boxes, std::vector<std::string>{notice});

    // Change User Login says the same.
    m_boxes.clear();
    CEditor dlg(nullptr);
    dlg.FillFromSkyState(m_sky);
    dlg.script = [&](CEditor& d) {
        QTimer::singleShot(50, typeLogin);
        d.Press(IDC_LOC_CHANGE_LOGIN);
        d.SendMessage(WM_CLOSE);
    };
    dlg.DoModal();
    EXPECT_EQ(m_boxes, std::vector<std::string>{notice});
}

TEST_F(CLocationDownloadDlgTest, TheEditorKeepsDispatchingWhileTheReplyTrickles)
{
    CSettingsStore().SaveLogin("a@b.c", "pw");
    // Ten times the half second that the reply takes, so the deadline does not cut the exchange
    // short.
    Profile().WriteProfileInt(kOnlineSection, kExchangeDeadlineEntry, 5);
    const std::string body = std::string("xxCHN-") + kRecords + "MNH";
    // The body in four pieces, 120 ms apart: about half a second of waiting.
    ReplyScript trickle{
        {ReplyStep{"HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n", 0, 0}}, 0, true};
    // Rounded up so that four pieces cover the body: 135 bytes give (135 + 3) / 4 = 34, hence
    // pieces of 34, 34, 34 and 33.
    const std::size_t nPiece = (body.size() + 3) / 4;
    for (std::size_t i = 0; i < body.size(); i += nPiece)
        trickle.steps.push_back(ReplyStep{body.substr(i, nPiece), 0, 120});
    m_server.Script(trickle);

    CTicker ticker;
    // A window without a parent, so that it is independent of the editor, which is disabled during
    // the download.
    ASSERT_TRUE(ticker.CreateEx(0, nullptr, "ticker", WS_POPUP, CRect(0, 0, 40, 30), nullptr, 0));
    ticker.ShowWindow(SW_SHOW);
    CEditor dlg(nullptr);
    dlg.FillFromSkyState(m_sky);
    int nWaitingTicks = 0;
    int nPaintsBefore = -1;
    std::vector<CString> rows;
    CString status;
    dlg.script = [&](CEditor& d) {
        ticker.onTick = [&] {
            // Counts only ticks that arrive during the download; those before and after it prove
            // nothing.
            if (d.Text(IDC_LOC_STATUS) != "Downloading ...")
                return;
            // The count goes up before the press below, so a tick dispatched from within that
            // press cannot press again.
            if (nWaitingTicks++ == 0) {
                nPaintsBefore = ticker.paints;
                EXPECT_FALSE(d.IsWindowEnabled());
                d.Press(IDC_LOC_DOWNLOAD); // a second command while the first waits
            }
        };
        ticker.SetTimer(1, 20, nullptr);
        d.Press(IDC_LOC_DOWNLOAD);
        // Stopped before the results are read, and before the editor that onTick refers to goes
        // away.
        ticker.KillTimer(1);
        EXPECT_TRUE(d.IsWindowEnabled());
        status = d.Text(IDC_LOC_STATUS);
        for (int r = 0; r < d.m_lbOnline.GetCount(); ++r) {
            CString text;
            d.m_lbOnline.GetText(r, text);
            rows.push_back(text);
        }
        d.SendMessage(WM_CLOSE);
    };
    dlg.DoModal();
    ticker.DestroyWindow();
    // At 20 ms a tick, 480 ms of waiting has room for about 24; five leaves slack for a slow
    // machine yet still fails if the wait blocks the message loop.
    EXPECT_GE(nWaitingTicks, 5);
    EXPECT_GT(ticker.paints, nPaintsBefore);
    // One connection only: the second press, made while the editor was disabled, started no
    // download of its own.
    EXPECT_EQ(m_server.Connections(), 1);
    EXPECT_EQ(status, "Update OK");
    EXPECT_EQ(rows, (std::vector<CString>{"*Wien, AT", "Quito, EC", "*Lima, PE"}));
    EXPECT_EQ(ReadFile(DataFile("locdata.dat")).size(), 2048u);
}

TEST_F(CLocationDownloadDlgTest, AStalledDownloadEndsAtOnceWhenTheEditorClosesOrTheProgramStops)
{
    CSettingsStore().SaveLogin("a@b.c", "pw");
    // The reply trickles in, and the exchange's deadline is a minute: only a stop ends the exchange
    // before then, so that only a missed stop reaches the test's bound.
    m_server.Script(Trickling());
    Profile().WriteProfileInt(kOnlineSection, kExchangeDeadlineEntry, 60);
    struct Case {
        const char* name;
        std::function<void(CEditor&)> leave;
        const char* status; // the status line once the download ended
    };
    const Case cases[] = {
        // What the window manager's close box asks of the toolkit.
        {"the editor's close box", [](CEditor& d) { AfxGetTopWidget(&d)->close(); }, "Can't connect to server."},
        // What the program does at exit.
        {"the stop of every online worker", [](CEditor&) { StopOnlineWorkers(); }, "Can't connect to server."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CEditor dlg(nullptr);
        dlg.FillFromSkyState(m_sky);
        std::chrono::steady_clock::duration took{};
        CString status;
        dlg.script = [&](CEditor& d) {
            QTimer poll;
            std::chrono::steady_clock::time_point left;
            QObject::connect(&poll, &QTimer::timeout, [&] {
                // A default time point means that leave has not run yet, so it runs once, on the
                // first tick that sees the download under way.
                if (left == std::chrono::steady_clock::time_point() && d.Text(IDC_LOC_STATUS) == "Downloading ...") {
                    left = std::chrono::steady_clock::now();
                    c.leave(d);
                }
            });
            poll.start(20);
            d.Press(IDC_LOC_DOWNLOAD);
            poll.stop();
            // Measured from the moment of leaving to the return of the press, which is the time
            // the stop took to end the download.
            took = std::chrono::steady_clock::now() - left;
            status = d.Text(IDC_LOC_STATUS);
            d.SendMessage(WM_CLOSE);
        };
        // Both ways of leaving end the editor with IDCANCEL, whether the close was requested
        // during the download or only by the script's WM_CLOSE.
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        // The exchange would wait a minute for the reply; the stop ends it at once, and its worker is gone.
        EXPECT_LT(took, std::chrono::seconds(20));
        EXPECT_EQ(status, c.status);
        // A wait of zero succeeds only if no worker is running any more.
        EXPECT_TRUE(WaitForOnlineWorkers(0));
    }
}
