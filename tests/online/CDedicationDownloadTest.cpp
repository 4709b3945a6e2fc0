/*
 * Downloads star dedications from a scripted local server and checks the request, the stored file
 * and the reloaded catalogue. A reply is used only if it holds both markers; the part between them
 * is padded, written in encoded form and read back through the catalogue. The last test runs the
 * download on a worker thread, where only one exchange may run at a time.
 */
#include "OnlineTestEnv.h"

#include "astro/CProgramState.h"
#include "catalogue/CDedicationFile.h"
#include "online/CDedicationDownload.h"
#include "online/OnlineWorkers.h"

#include <chrono>
#include <future>

namespace {

class CDedicationDownloadTest : public OnlineTestEnv {
protected:
    // The base sets up the environment first. The catalogue is shared by the whole program, so it
    // is reset and loaded again to drop the dedications of an earlier test.
    void SetUp() override
    {
        OnlineTestEnv::SetUp();
        g_ProgramState.m_Catalogue.InitCatalogue();
        g_ProgramState.m_Catalogue.LoadDedications();
    }
    void Serve(const std::string& reply)
    {
        m_server.Script(
            SimpleReply("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(reply.size()) + "\r\n\r\n" + reply));
    }
    // Both strings are empty for a star without a dedication.
    std::pair<CString, CString> Dedication(int star)
    {
        CString name, text;
        g_ProgramState.m_Catalogue.GetDedication(star, name, text);
        return {name, text};
    }
};

} // namespace

TEST_F(CDedicationDownloadTest, StoresTheListAndReloadsTheCatalogue)
{
    // Star 7 occurs twice and the later entry wins. Number 99999 lies outside the table and must
    // be skipped without harming the entries before it.
    Serve("..SJD-*|1|42|Ada|For the stars|**"
          "*|2|7|First|one|**"
          "*|3|7|Second|two|**"
          "*|4|99999|Nobody|outside the table|**HOA..");
    CDedicationDownload().Download();
    // The length 24 counts "&modus=getstardedication" without the line end that follows it.
    EXPECT_EQ(m_server.LastRequest(),
              "POST /PHP/cppstardedication.php  HTTP/1.1\r\nReferer: Kovra Razarevuzov\r\n"
              "Content-Type: application/x-www-form-urlencoded\r\nHost: 127.0.0.1\r\nContent-Length: 24\r\n"
              "Cache-Control: no-cache\r\n\r\n&modus=getstardedication\r\n");
    EXPECT_EQ(Dedication(42), std::make_pair(CString("Ada"), CString("For the stars")));
    EXPECT_EQ(Dedication(7), std::make_pair(CString("Second"), CString("two")));
    EXPECT_EQ(ReadFile(DataFile("staded.dat")).size(), 2048u);
}

TEST_F(CDedicationDownloadTest, RepliesWithoutBothMarkersChangeNothing)
{
    // The replies lack the end marker, the start marker and both. No file may be written then, and
    // the catalogue keeps its state.
    for (const std::string reply : {"SJD-*|1|42|Ada|x|**", "*|1|42|Ada|x|**HOA", ""}) {
        SCOPED_TRACE(reply);
        Serve(reply);
        CDedicationDownload().Download();
        EXPECT_FALSE(std::filesystem::exists(DataFile("staded.dat")));
        EXPECT_EQ(Dedication(42).first, "");
    }
}

TEST_F(CDedicationDownloadTest, FileSizes)
{
    struct Case {
        std::size_t payload;
        std::size_t size;
    };
    // Shorter texts are filled with zeros up to 2048 bytes. From 2048 on, a length that is a
    // multiple of 8 still grows by a full 8 bytes: 2048 becomes 2056 and 5000 becomes 5008.
    for (const Case c : {Case{0, 2048}, Case{1023, 2048}, Case{2047, 2048}, Case{2048, 2056}, Case{5000, 5008}}) {
        SCOPED_TRACE(c.payload);
        const std::string bytes = CDedicationDownload::FileBytes(CString(std::string(c.payload, 'p')));
        EXPECT_EQ(bytes.size(), c.size);
        const std::filesystem::path path = DataFile("sizes.dat");
        std::ofstream(path, std::ios::binary) << bytes;
        EXPECT_TRUE(CDedicationFile::ReadPlainText(path.string().c_str()) ==
                    std::string(c.payload, 'p') + std::string(c.size - c.payload, '\0'));
    }
    CString payload;
    // With the end marker before the start marker the call still succeeds, but the payload is
    // empty.
    EXPECT_TRUE(CDedicationDownload::ExtractPayload("HOA..SJD-abc", payload));
    EXPECT_EQ(payload, "");
}

TEST_F(CDedicationDownloadTest, StartReturnsAtOnceAndReportsTheOutcome)
{
    // The reply is held until Start has returned: a Start that waited for it would find its
    // exchange failed, and no worker left running.
    m_server.HoldReplies(true);
    m_server.Script(SimpleReply("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"));
    CDedicationDownload().Start();
    // A wait of 0 ms only asks whether a worker is running; false means that one still is.
    EXPECT_FALSE(WaitForOnlineWorkers(0));
    // A second download while the first runs does not start another exchange.
    while (m_server.Connections() == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // This is called only after the server has seen the first connection, so the running download
    // is certain to hold its place. The count of 1 below proves that no second request went out.
    EXPECT_EQ(CDedicationDownload().Download(), CDedicationDownload::AlreadyRunning);
    m_server.HoldReplies(false);
    EXPECT_TRUE(WaitForOnlineWorkers(60000));
    EXPECT_EQ(m_server.Connections(), 1);

    // One that reports waits for the running one, then brings its own outcome.
    struct Case {
        const char* name;
        std::string reply;
        CDedicationDownload::EResult expected;
    };
    const Case cases[] = {
        {"markers", "SJD-Vega|Anna HOA", CDedicationDownload::Updated},
        {"no markers", "nothing", CDedicationDownload::Failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_server.Script(
            SimpleReply("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(c.reply.size()) + "\r\n\r\n" + c.reply));
        // A promise can be set only once, so each case needs its own.
        std::promise<CDedicationDownload::EResult> done;
        CDedicationDownload().Start([&](CDedicationDownload::EResult eResult) { done.set_value(eResult); });
        std::future<CDedicationDownload::EResult> result = done.get_future();
        ASSERT_EQ(result.wait_for(std::chrono::seconds(10)), std::future_status::ready);
        EXPECT_EQ(result.get(), c.expected);
        // The outcome may arrive before the worker has ended, so the next case starts only when
        // none is left.
        EXPECT_TRUE(WaitForOnlineWorkers(10000));
    }
}
