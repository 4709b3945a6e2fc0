/*
 * Runs the sign-up form against the scripted test server and checks its messages, the request it
 * posts and the profile it stores. Reply sets the server's answer; Submit then fills in and sends
 * the form and leaves the outcome in the fixture's members for the test to compare. The last two
 * tests drive the dialog themselves, with a timer that acts while the press of Submit is still
 * waiting for the server.
 */
#include "DialogDriver.h"

#include "online/CSettingsStore.h"
#include "online/OnlineWorkers.h"
#include "online/dialogs/CSignUpDlg.h"
#include "res/OnlineResources.h"
#include "res/ResourceIds.h"
#include "platform/ui/QtBridge.h"

#include <QTimer>

#include <chrono>

namespace {

using CSignUp = CDriven<CSignUpDlg>;

class CSignUpDlgTest : public DialogTestEnv {
protected:
    void SetUp() override
    {
        DialogTestEnv::SetUp();
        KpRegisterOnlineResources();
    }
    // The length is computed from the body, so an empty body is still a complete answer and not a
    // broken connection.
    void Reply(const std::string& body)
    {
        m_server.Script(
            SimpleReply("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body));
    }
    // Fills the form, presses "Submit Registration" and closes; the status line and both password
    // fields afterwards.
    void Submit(const char* pszEmail, const char* pszPassword, const char* pszConfirm)
    {
        CSignUp dlg(nullptr);
        dlg.script = [&](CSignUp& d) {
            d.Type(IDC_SIGNUP_FIRST_NAME, "Ada");
            // The "&" here and the "=" further down would split the posted form if they were not
            // encoded.
            d.Type(IDC_SIGNUP_LAST_NAME, "Love&Lace");
            d.Type(IDC_SIGNUP_EMAIL, pszEmail);
            d.Type(IDC_SIGNUP_CITY, "Bern");
            d.Type(IDC_SIGNUP_COUNTRY, "CH");
            d.Type(IDC_SIGNUP_PASSWORD, pszPassword);
            d.Type(IDC_SIGNUP_CONFIRM, pszConfirm);
            d.Type(IDC_SIGNUP_WHERE, "a=b");
            d.Press(IDC_SIGNUP_SUBMIT);
            // The press returns only when the submission has been refused or answered, so the text
            // is final. It is read before WM_CLOSE, while the controls still exist.
            m_status = d.Text(IDC_SIGNUP_STATUS);
            // One string shows the state of both fields: "secret/secret" means both were kept, "/"
            // alone that both were emptied.
            m_passwords = d.Text(IDC_SIGNUP_PASSWORD) + "/" + d.Text(IDC_SIGNUP_CONFIRM);
            d.SendMessage(WM_CLOSE);
        };
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    }
    CString m_status;
    CString m_passwords;
};

} // namespace

TEST_F(CSignUpDlgTest, OpensWithTheStoredProfileAndTheUpdatesBoxTicked)
{
    // Has to be stored before the dialog opens, which is when the form is filled from it.
    CSettingsStore().SaveProfile("Ada", "Lovelace", "ada@x.org", "UK", "London", "secret");
    CSignUp dlg(nullptr);
    dlg.script = [](CSignUp& d) {
        EXPECT_EQ(d.Text(IDC_SIGNUP_EMAIL), "ada@x.org");
        // The stored password fills the confirmation too, so a returning user need not type it
        // again.
        EXPECT_EQ(d.Text(IDC_SIGNUP_CONFIRM), "secret");
        EXPECT_EQ(d.Text(IDC_SIGNUP_STATUS), "Please fill out form then click 'Submit Registration' !");
        EXPECT_EQ(d.m_bInformUpdates, 1);
        EXPECT_EQ(d.m_bNewsletter, 0);
        EXPECT_FALSE(d.GetDlgItem(IDOK)->IsWindowVisible());
        d.SendMessage(WM_CLOSE);
    };
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

TEST_F(CSignUpDlgTest, ChecksStopTheSubmissionWithTheirMessage)
{
    struct Case {
        const char* name;
        const char* email;
        const char* password;
        const char* confirm;
        const char* status;
        const char* passwords;
    };
    const Case cases[] = {
        {"no at", "ada.x.org", "secret", "secret", "E-mail probably wrong.", "secret/secret"},
        {"five characters", "a@x.o", "secret", "secret", "E-mail probably wrong.", "secret/secret"},
        {"short password", "ada@x.org", "abcd", "abcd", "Password must be a minimum of 5 letters.", "/"},
        {"case differs", "ada@x.org", "Secret", "secret", "Passwords do not match.", "/"},
    };
    // The server stands ready to accept, so a form that slipped past a check would show up as a
    // success message and a new connection.
    Reply("REGISTERATIONOK");
    const int nBefore = m_server.Connections();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Submit(c.email, c.password, c.confirm);
        EXPECT_EQ(m_status, c.status);
        EXPECT_EQ(m_passwords, c.passwords);
    }
    EXPECT_EQ(m_server.Connections(), nBefore);
    // The e-mail starts as a marker that must survive the load, which shows that no refused form
    // stored its profile.
    CString a, b, email = "none", d, e, f;
    CSettingsStore().LoadProfile(a, b, email, d, e, f);
    EXPECT_EQ(email, "none");
}

TEST_F(CSignUpDlgTest, PostsTheEncodedFormAndShowsTheAnswer)
{
    struct Case {
        const char* name;
        std::string reply;
        CString status;
    };
    // The markers are searched for anywhere in the reply, and the one for an existing registration
    // wins when both are present.
    const Case cases[] = {
        {"registered", "xxREGISTERATIONOKxx", "Please check your e-mail to confirm and finish registration."},
        {"both markers", "REGISTERATIONOK ALREADYREGISTERED", "ad%a@x.org is already registered !"},
        {"neither: told as no answer", "busy", "Can't connect to server."},
        {"empty reply", "", "Can't connect to server."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reply(c.reply);
        Submit("Ad%a@X.org", "pass5", "pass5");
        EXPECT_EQ(m_status, c.status);
    }
    // The address is sent in lower case, and "%", "&" and "=" inside values become %25, %26 and
    // %3D. The password travels between two codes, which the next test replaces.
    const std::string body = "Email=ad%25a@x.org&FirstName=Ada&LastName=Love%26Lace&Code=Kv7r2Qpass5z9P4&City=Bern"
                             "&Country=CH&Where=a%3Db&Code1=1&Code2=0";
    EXPECT_NE(m_server.LastRequest().find("POST /PHP/registration.php  HTTP/1.1\r\nReferer: Registration\r\n"),
              std::string::npos);
    // The blank line in front and the line end behind pin the whole body, so an extra field at
    // either end fails.
    EXPECT_NE(m_server.LastRequest().find("\r\n\r\n" + body + "\r\n"), std::string::npos);
    CString a, b, email, d, e, f;
    CSettingsStore().LoadProfile(a, b, email, d, e, f);
    // The profile keeps the address as typed, unlike the request and the message, which use lower
    // case.
    EXPECT_EQ(email, "Ad%a@X.org");
}

TEST_F(CSignUpDlgTest, TheCodesAroundThePasswordAreSettings)
{
    Profile().WriteProfileString(kOnlineSection, CSignUpDlg::kCodePrefixEntry, "AAAAAA");
    Profile().WriteProfileString(kOnlineSection, CSignUpDlg::kCodeSuffixEntry, "BBBB");
    Reply("REGISTERATIONOK");
    Submit("ada@x.org", "pass5", "pass5");
    EXPECT_NE(m_server.LastRequest().find("&Code=AAAAAApass5BBBB&"), std::string::npos);
}

TEST_F(CSignUpDlgTest, TheFormKeepsDispatchingWhileTheServerIsSlowAndTakesOneSubmissionAtATime)
{
    m_server.Script(
        ReplyScript{{ReplyStep{"HTTP/1.1 200 OK\r\nContent-Length: 15\r\n\r\nREGISTERATIONOK", 0, 600}}, 0, true});
    CSignUp dlg(nullptr);
    int nWaitingTicks = 0;
    CString status;
    dlg.script = [&](CSignUp& d) {
        // Only the fields that the checks look at are filled; the empty names do not stop the
        // submission.
        d.Type(IDC_SIGNUP_EMAIL, "ada@x.org");
        d.Type(IDC_SIGNUP_PASSWORD, "pass5");
        d.Type(IDC_SIGNUP_CONFIRM, "pass5");
        QTimer ticker;
        // This can run during the press only if the waiting form keeps dispatching events. Ticks
        // count only while the waiting text is shown.
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            if (d.Text(IDC_SIGNUP_STATUS) != "Please wait ...")
                return;
            // The count goes up before the nested press, so a tick that arrives during that press
            // cannot press again.
            if (nWaitingTicks++ == 0) {
                EXPECT_FALSE(d.IsWindowEnabled());
                d.Press(IDC_SIGNUP_SUBMIT); // a second submission while the first waits
            }
        });
        ticker.start(20);
        d.Press(IDC_SIGNUP_SUBMIT);
        ticker.stop();
        EXPECT_TRUE(d.IsWindowEnabled());
        status = d.Text(IDC_SIGNUP_STATUS);
        d.SendMessage(WM_CLOSE);
    };
    dlg.DoModal();
    // At 20 ms a tick, five ticks mean that events kept flowing for about a tenth of a second of
    // the wait.
    EXPECT_GE(nWaitingTicks, 5);
    EXPECT_EQ(m_server.Connections(), 1);
    EXPECT_EQ(status, "Please check your e-mail to confirm and finish registration.");
}

TEST_F(CSignUpDlgTest, ClosingTheFormStopsItsExchangeAtOnceWhenTheCloseComes)
{
    // The reply trickles in, and the exchange's deadline is a minute: only a stop ends the exchange
    // before then, so that only a missed stop reaches the test's bound.
    m_server.Script(Trickling());
    Profile().WriteProfileInt(kOnlineSection, kExchangeDeadlineEntry, 60);
    const struct {
        const char* name;
        bool bBeforeSubmit; // the close box's request is dispatched just ahead of the Submit
        int nConnections;
    } rows[] = {
        {"while the server stalls", false, 1},
        {"just before the Submit is handled", true, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const int nBefore = m_server.Connections();
        CSignUp dlg(nullptr);
        std::chrono::steady_clock::duration took{};
        dlg.script = [&](CSignUp& d) {
            d.Type(IDC_SIGNUP_EMAIL, "ada@x.org");
            d.Type(IDC_SIGNUP_PASSWORD, "pass5");
            d.Type(IDC_SIGNUP_CONFIRM, "pass5");
            QTimer poll;
            // The zero time point means "not closed yet", which lets the poll close the form only
            // once.
            std::chrono::steady_clock::time_point closed;
            const auto close = [&] {
                closed = std::chrono::steady_clock::now();
                AfxGetTopWidget(&d)->close(); // what the window manager's close box asks of the toolkit
            };
            QObject::connect(&poll, &QTimer::timeout, [&] {
                if (closed == std::chrono::steady_clock::time_point() && m_server.Connections() > nBefore)
                    close();
            });
            // With the close asked for first, the Submit still follows but must not open a
            // connection. Otherwise the poll closes the form once the server has seen the
            // connection.
            if (row.bBeforeSubmit)
                close();
            else
                poll.start(20);
            d.Press(IDC_SIGNUP_SUBMIT);
            poll.stop();
            // Measured from the close and not from the press, so the time taken to connect does
            // not count. The bound of 20 seconds below leaves room for a slow machine yet stays
            // well under the one-minute deadline.
            took = std::chrono::steady_clock::now() - closed;
        };
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        // The exchange would wait a minute for the reply; the stop ends it at once, and its worker is gone.
        EXPECT_LT(took, std::chrono::seconds(20));
        EXPECT_EQ(m_server.Connections() - nBefore, row.nConnections);
        // No worker may outlive its row, or a late connection could be counted in the next one.
        EXPECT_TRUE(WaitForOnlineWorkers(0));
    }
}
