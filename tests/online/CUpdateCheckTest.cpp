/*
 * Runs the update check against a local test server and looks at what it sends, stores and
 * decides. A test scripts the reply, calls the check with a fixed time, and reads the outcome from
 * the profile, the program state and the server's list of requests. The stored next-check time
 * links one run to the next, because it decides whether a later run contacts the server. The last
 * test takes the asynchronous way in, where a callback on completion reports the result.
 */
#include "OnlineTestEnv.h"

#include "astro/CProgramState.h"
#include "online/CUpdateCheck.h"
#include "online/OnlineWorkers.h"

#include <chrono>
#include <future>

namespace {

// A check made at this time stores 2026-03-02 10:00:00 as the next one, 22 hours later.
const COleDateTime kNow(2026, 3, 1, 12, 0, 0);

class CUpdateCheckTest : public OnlineTestEnv {
protected:
    // Scripts the reply before running, since the request goes out within Run. The result tells
    // whether a check was due, not whether it succeeded.
    BOOL Check(const std::string& reply, int force = 0, BOOL dedications = FALSE)
    {
        m_server.Script(
            SimpleReply("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(reply.size()) + "\r\n\r\n" + reply));
        return CUpdateCheck::Run("0260", "AbCdEfGhIjKlMnOpQrStUv", force, kNow, dedications);
    }
    CString Get(const char* section, const char* entry) { return Profile().GetProfileString(section, entry, "<none>"); }
};

} // namespace

TEST_F(CUpdateCheckTest, FirstStartChecksAndStoresTheAnswer)
{
    // No next check is stored yet, so the check is due without force. 0270 is newer than the
    // running 0260 and gives status 1; the two letters after the country marker are stored, and
    // 042 becomes the number 42.
    EXPECT_TRUE(Check("xVersion:0270 Country=*DE Campain=*042"));
    EXPECT_EQ(m_server.LastRequest(),
              "GET /versioncheck/versioncheck.php HTTP/1.1\r\nAccept: */*\r\n"
              "Referer: http://www.kovraplanetarium.com/AbCdEfGhIjKlMnOpQrStUv\r\nAccept-Language: en-us\r\n"
              "User-Agent: Razarevuzov\r\nHost: 127.0.0.1\r\n\r\n");
    EXPECT_EQ(Get("Update", "Status"), "1");
    EXPECT_EQ(Get("Update", "NextCheck"), "2026-03-02 10:00:00");
    EXPECT_EQ(Get("Installed", "Version"), "0260");
    EXPECT_EQ(Get("Installed", "Country"), "DE");
    EXPECT_EQ(Profile().GetProfileInt("Installed", "ABID", -1), 42u);
    EXPECT_EQ(Get("Installed", "NBFD"), "");
    EXPECT_EQ(g_ProgramState.m_bUpToDate, 0);
}

TEST_F(CUpdateCheckTest, VersionAndCampaignRules)
{
    struct Case {
        const char* name;
        std::string reply;
        const char* status;
        const char* country;
        int campaign;
    };
    // A marker counts only with some character before it, hence the leading x or - in the other
    // replies. An equal or older version gives status 0. Without a country marker "00" is stored,
    // but a reply that ends right after the marker stores an empty text. Campaign 000 leaves the
    // old 100 in place.
    const Case cases[] = {
        {"marker at the start names no version", "Version:0270", "<none>", "00", 100},
        {"same version", "-Version:0260", "0", "00", 100},
        {"older version", "-Version:0100", "0", "00", 100},
        {"campaign zero", "-Campain=*000", "<none>", "00", 100},
        {"reply ends after the country marker", "xCountry=*", "<none>", "", 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A null entry name deletes the whole section, so the next-check time left by the case
        // before is gone too and this check is due again.
        Profile().WriteProfileString("Update", nullptr, nullptr);
        Profile().WriteProfileInt("Installed", "ABID", 100);
        Profile().WriteProfileString("Installed", "NBFD", "kept");
        EXPECT_TRUE(Check(c.reply));
        EXPECT_EQ(Get("Update", "Status"), c.status);
        EXPECT_EQ(Get("Installed", "Country"), c.country);
        EXPECT_EQ(Profile().GetProfileInt("Installed", "ABID", -1), static_cast<UINT>(c.campaign));
        EXPECT_EQ(Get("Installed", "NBFD"), "kept");
    }
}

TEST_F(CUpdateCheckTest, WhenACheckIsDue)
{
    struct Case {
        const char* name;
        const char* nextCheck;
        const char* installed;
        int force;
        BOOL due;
    };
    // The stored time must lie strictly before now: 11:59:59 is due, 12:00:00 is not. Force or an
    // older installed version overrides a later time, and a text that is no valid date counts as
    // no date, so a damaged entry cannot block checks.
    const Case cases[] = {
        {"no next check", "", "0260", 0, TRUE},
        {"earlier", "2026-03-01 11:59:59", "0260", 0, TRUE},
        {"the same second", "2026-03-01 12:00:00", "0260", 0, FALSE},
        {"later", "2026-03-02 10:00:00", "0260", 0, FALSE},
        {"forced", "2026-03-02 10:00:00", "0260", 1, TRUE},
        {"older version installed", "2026-03-02 10:00:00", "0250", 0, TRUE},
        {"malformed", "2026-3-2 10:00:00", "0260", 0, TRUE},
        {"impossible date", "2026-02-30 10:00:00", "0260", 0, TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CUpdateCheck::IsDue(c.nextCheck, c.installed, "0260", c.force, kNow), c.due);
    }
}

TEST_F(CUpdateCheckTest, NotDueSendsNothingButTakesTheStatus)
{
    Profile().WriteProfileString("Update", "NextCheck", "2026-03-02 10:00:00");
    Profile().WriteProfileString("Update", "Status", "0");
    Profile().WriteProfileString("Installed", "Version", "0260");
    EXPECT_FALSE(Check("xVersion:0999"));
    EXPECT_EQ(m_server.Connections(), 0);
    // The stored status 0 means up to date, so the flag is its opposite; the scripted 0999 is
    // never fetched.
    EXPECT_EQ(g_ProgramState.m_bUpToDate, 1);
}

TEST_F(CUpdateCheckTest, AFailedCheckKeepsCountryAndCampaign)
{
    Profile().WriteProfileString("Installed", "Country", "FR");
    Profile().WriteProfileInt("Installed", "ABID", 7);
    Profile().WriteProfileString("Update", "Status", "1");
    // Nothing listens on this port, so the connection fails although the check is due.
    AfxGetProfileStore().WriteProfileInt(kOnlineSection, kServerPortEntry, CTestHttpServer::ClosedPort());
    EXPECT_TRUE(CUpdateCheck::Run("0260", "usage", 1, kNow, FALSE));
    EXPECT_EQ(Get("Installed", "Country"), "FR");
    EXPECT_EQ(Profile().GetProfileInt("Installed", "ABID", -1), 7u);
    EXPECT_EQ(Get("Update", "Status"), "1");
    // The next check moves on after a failure as well, so an unreachable server is not asked again
    // at every start.
    EXPECT_EQ(Get("Update", "NextCheck"), "2026-03-02 10:00:00");
}

TEST_F(CUpdateCheckTest, ADueCheckThenDownloadsTheDedications)
{
    EXPECT_TRUE(Check("nothing", 1, TRUE));
    const auto requests = m_server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    // Searching backwards from position 0 is a test for the beginning of the text; the two blanks
    // before HTTP/1.1 are part of the expected request.
    EXPECT_EQ(requests[1].rfind("POST /PHP/cppstardedication.php  HTTP/1.1\r\n", 0), 0u);
}

TEST_F(CUpdateCheckTest, UsageTextCannotAddHeaderLines)
{
    const CString request = CUpdateCheck::BuildRequest("h", "r", "abc\r\nX-Evil: 1");
    EXPECT_EQ(request.Find("\r\nX-Evil"), -1);
    // Only the line break is removed. The rest stays joined to the text before it, inside the
    // Referer line.
    EXPECT_GE(request.Find("Referer: http://r/abcX-Evil: 1\r\n"), 0);
}

TEST_F(CUpdateCheckTest, StartReturnsAtOnceAndTellsWhenTheResultsAreStored)
{
    // The reply is held until Start has returned: Start does not wait for it (one that did would
    // have told of a failed check before returning); the callback runs once the result is stored.
    m_server.HoldReplies(true);
    m_server.Script(SimpleReply("HTTP/1.1 200 OK\r\nContent-Length: 13\r\n\r\n-Version:0260"));
    // The callback uses this promise by reference from a worker, so it must outlive the call; the
    // wait for the workers at the end comes before it is destroyed.
    std::promise<CString> checked;
    std::future<CString> status = checked.get_future();
    CUpdateCheck check;
    check.Start("0260", "usage", 1, [&] { checked.set_value(Get("Update", "Status")); });
    EXPECT_EQ(status.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
    m_server.HoldReplies(false);
    // Ends the test if no result came, because get() below would otherwise block without limit.
    ASSERT_EQ(status.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    EXPECT_EQ(status.get(), "0");
    EXPECT_TRUE(WaitForOnlineWorkers(10000));
}
