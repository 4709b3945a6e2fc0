/*
 * The whole location download runs here against a local server: finding the login, sending the
 * request, cutting the list out of the reply and storing it encrypted. Run scripts a reply and
 * calls Download, PlainFile decrypts what was written, and the status texts are collected through
 * the sink. Logins live in CMemorySecrets, which belongs to the fixture and so lasts across
 * several runs within one test. The final test checks the form encoding by itself.
 */
#include "OnlineTestEnv.h"

#include "crypto/CBlowfishCipher.h"
#include "crypto/DataKey.h"
#include "online/CLocationDownload.h"
#include "online/FormEncoding.h"

#include <chrono>
#include <fstream>
#include <map>
#include <thread>

namespace {

// Keeps secrets in a map in place of the desktop's store. With bAnswers false, reading and writing
// report failure and leave the map and the caller's string alone.
class CMemorySecrets : public ISecretStore {
public:
    bool ReadSecret(const CString& n, CString& s) override
    {
        const auto it = m.find(n.Str());
        if (!bAnswers || it == m.end())
            return false;
        s = it->second;
        return true;
    }
    // When bAnswers is false, && stops before the assignment. Otherwise the comma operator stores
    // the value and yields true, even for an empty secret.
    bool WriteSecret(const CString& n, const CString& s) override { return bAnswers && (m[n.Str()] = s.Str(), true); }
    // Reports success whether or not the name was stored.
    bool DeleteSecret(const CString& n) override { return m.erase(n.Str()), true; }
    std::map<std::string, std::string> m;
    bool bAnswers = true; // false: a desktop without a secret service
};

class CLocationDownloadTest : public OnlineTestEnv {
protected:
    // The Content-Length is computed from the reply, so an empty reply is sent with length 0.
    // Without a prompt, a run depends on a login already stored.
    CLocationDownload::EOutcome Run(const CString& reply, std::vector<CString>* pStatus = nullptr,
                                    const CLocationDownload::LoginPrompt& prompt = nullptr)
    {
        m_server.Script(SimpleReply("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(reply.GetLength()) +
                                    "\r\n\r\n" + reply.Str()));
        // Each run gets a new store object, so a login known to a later run must have been saved
        // outside of it.
        CSettingsStore store(&m_secrets, "/nonexistent-net");
        return CLocationDownload::Download(store, prompt, [&](const CString& s) {
            if (pStatus)
                pStatus->push_back(s);
        });
    }

    // Decrypts the stored file and returns all 2048 bytes, padding included. For a file of another
    // size it returns a text that no expected content equals and that shows the size in the test's
    // message.
    std::string PlainFile()
    {
        const std::string bytes = ReadFile(DataFile("locdata.dat"));
        if (bytes.size() != 2048)
            return "<size " + std::to_string(bytes.size()) + ">";
        std::string plain(2048, '\0');
        const CString key = GetDataKey();
        // In CFB mode each block depends on the ciphertext before it, so decryption needs a new
        // cipher with the same starting block and must run from the file's first byte.
        CBlowfishCipher cipher(key.Str().data(), static_cast<DWORD>(key.GetLength()), CipherBlock());
        cipher.Decrypt(bytes.data(), plain.data(), 2048, CBlowfishCipher::CFB);
        return plain;
    }

    // Goes through SaveLogin, so the tests need not know under which names the store keeps its
    // entries.
    void StoreLogin(const CString& email, const CString& password)
    {
        CSettingsStore(&m_secrets, "/nonexistent-net").SaveLogin(email, password);
    }

    CMemorySecrets m_secrets;
};

} // namespace

TEST_F(CLocationDownloadTest, SendsTheStoredLoginAndWritesTheFile)
{
    StoreLogin("User+Tag@Example.ORG", "pw");
    std::vector<CString> status;
    bool bAsked = false;
    // The lambda notes that it was called and returns TRUE. With a login stored it must not run at
    // all.
    const auto outcome = Run("xxCHN-ABCMNHyy", &status, [&](CString&, CString&) { return bAsked = true, TRUE; });
    EXPECT_EQ(outcome, CLocationDownload::Updated);
    EXPECT_FALSE(bAsked);
    // The stored address has capitals and a plus sign: it is sent in lower case, with + as %2B and
    // @ unchanged. The password is sent as its MD5 in hex.
    const std::string body = "&modus=getdata&user=user%2Btag@example.org&bc3f8f3d=" +
                             std::string("8fe4c11451281c094a6578e6ddbf5eed") /* md5("pw") */;
    // The whole request is compared byte for byte, including the two blanks before HTTP/1.1.
    // Content-Length counts the body only, not the line end that follows it.
    EXPECT_EQ(
        m_server.LastRequest(),
        "POST /PHP/cppgetlist.php  HTTP/1.1\r\nReferer: GetData\r\nContent-Type: application/x-www-form-urlencoded\r\n"
        "Host: 127.0.0.1\r\nContent-Length: " +
            std::to_string(body.size()) + "\r\nCache-Control: no-cache\r\n\r\n" + body + "\r\n");
    // The list starts four characters after the start of CHN, so the dash is skipped, and it ends
    // before MNH. From "xxCHN-ABCMNHyy" that leaves "ABC", and 2045 zero bytes fill the file to
    // 2048.
    EXPECT_EQ(PlainFile(), "ABC" + std::string(2045, '\0'));
    EXPECT_EQ(status, (std::vector<CString>{"", "Downloading ...", "Update OK"}));
}

TEST_F(CLocationDownloadTest, OnlyTheExchangeGoesThroughTheRunner)
{
    StoreLogin("a@b.c", "pw");
    m_server.Script(SimpleReply("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nCHN-abcMNH"));
    const std::thread::id caller = std::this_thread::get_id();
    std::vector<CString> status;
    std::vector<CString> statusAtRun;
    bool bSinkOnCaller = true;
    CSettingsStore store(&m_secrets, "/nonexistent-net");
    // The runner puts the exchange on another thread and joins it before returning, so Download
    // continues only once the result is there. The sink must still be called on the caller's
    // thread, where a user interface would expect it.
    const auto outcome = CLocationDownload::Download(
        store, nullptr,
        [&](const CString& s) {
            bSinkOnCaller = bSinkOnCaller && std::this_thread::get_id() == caller;
            status.push_back(s);
        },
        [&](const std::function<void()>& fnExchange) {
            // This copy shows which texts were reported before the exchange began.
            statusAtRun = status;
            std::thread(fnExchange).join();
        });
    EXPECT_EQ(outcome, CLocationDownload::Updated);
    EXPECT_EQ(statusAtRun, (std::vector<CString>{"", "Downloading ..."}));
    EXPECT_EQ(status, (std::vector<CString>{"", "Downloading ...", "Update OK"}));
    EXPECT_TRUE(bSinkOnCaller);
    EXPECT_EQ(PlainFile(), "abc" + std::string(2045, '\0'));
}

TEST_F(CLocationDownloadTest, Replies)
{
    StoreLogin("a@b.c", "pw");
    struct Case {
        const char* name;
        CString reply;
        CLocationDownload::EOutcome outcome;
        std::string file; // "-" = the stored file stays
    };
    // USERWRONG is decisive even when both markers are present. In "CHNMNHabc" the skip passes
    // over "CHNM", and "NHabc" holds no end marker. The long list is cut to 2047 characters, so at
    // least one zero byte always ends it.
    const Case cases[] = {
        {"rejected even with markers", "USERWRONG CHN-xMNH", CLocationDownload::UserWrong, "-"},
        {"CHN without MNH", "CHN-abc", CLocationDownload::NoMarkers, "-"},
        {"MNH without CHN", "abcMNH", CLocationDownload::NoMarkers, "-"},
        {"MNH before CHN", "MNH CHN-abc", CLocationDownload::NoMarkers, "-"},
        {"MNH inside the skipped characters", "CHNMNHabc", CLocationDownload::NoMarkers, "-"},
        {"no markers at all", "<html>busy</html>", CLocationDownload::NoMarkers, "-"},
        {"empty reply", "", CLocationDownload::CantConnect, "-"},
        {"empty list", "CHN-MNH", CLocationDownload::Updated, ""},
        {"long payload is cut", "CHN-" + CString(std::string(3000, 'p')) + "MNH", CLocationDownload::Updated,
         std::string(2047, 'p')},
    };
    const std::string stored = "OLD";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Restores the old content before each case, so that a file written by an earlier case
        // cannot hide a change. The temporary stream closes at the end of the statement, before
        // the download starts.
        std::ofstream(DataFile("locdata.dat"), std::ios::binary) << stored;
        std::vector<CString> status;
        EXPECT_EQ(Run(c.reply, &status), c.outcome);
        if (c.file == "-") {
            EXPECT_EQ(ReadFile(DataFile("locdata.dat")), stored);
        } else {
            EXPECT_EQ(PlainFile(), c.file + std::string(2048 - c.file.size(), '\0'));
        }
        EXPECT_EQ(status.back(), CLocationDownload::StatusText(c.outcome));
    }
    // Missing markers are shown to the user as a failed connection, although the outcome keeps the
    // case apart.
    EXPECT_EQ(CLocationDownload::StatusText(CLocationDownload::NoMarkers), "Can't connect to server.");
}

TEST_F(CLocationDownloadTest, UpdateOkOnlyWhenTheFileWasWritten)
{
    StoreLogin("a@b.c", "pw");
    // A folder in the file's place cannot be replaced by a file.
    std::filesystem::create_directories(DataFile("locdata.dat") / "keep");
    std::vector<CString> status;
    // The reply itself is good, so the outcome can only come from storing the file.
    EXPECT_EQ(Run("CHN-abcMNH", &status), CLocationDownload::NotWritten);
    EXPECT_EQ(status.back(), "Can't store the locations.");
    // The inner folder keeps the outer one from being empty, so a simple remove could not clear
    // the way either.
    EXPECT_TRUE(std::filesystem::is_directory(DataFile("locdata.dat") / "keep"));
}

TEST_F(CLocationDownloadTest, AHostileServerWritesNothing)
{
    StoreLogin("a@b.c", "pw");
    // The deadline is read from the profile, so it has to be set before the downloads start.
    Profile().WriteProfileInt(kOnlineSection, kExchangeDeadlineEntry, 1);
    const std::string payload = "CHN-abcMNH";
    struct Case {
        const char* name;
        ReplyScript script;
    };
    // Each byte comes well within the single waits; the whole would take a minute, far beyond the
    // test's bound, which is far beyond the deadline.
    ReplyScript trickle{{ReplyStep{"HTTP/1.1 200 OK\r\n\r\n" + payload, 0, 0}}, 0, true};
    // 300 steps of 200 ms make 60 seconds. The first step already holds a complete list, but
    // without a Content-Length the body ends only at the close, so the list must not be used when
    // the deadline strikes.
    for (int i = 0; i < 300; ++i)
        trickle.steps.push_back(ReplyStep{" ", 0, 200});
    const Case cases[] = {
        {"trickling", trickle},
        {"until close past the cap", SimpleReply("HTTP/1.1 200 OK\r\n\r\n" + payload + std::string(200000, ' '))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_server.Script(c.script);
        const auto t0 = std::chrono::steady_clock::now();
        CSettingsStore store(&m_secrets, "/nonexistent-net");
        EXPECT_EQ(CLocationDownload::Download(store, nullptr, nullptr), CLocationDownload::CantConnect);
        EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(20));
        // No file exists beforehand, so finding one would mean that part of an unfinished or
        // oversized reply had been stored.
        EXPECT_FALSE(std::filesystem::exists(DataFile("locdata.dat")));
    }
}

TEST_F(CLocationDownloadTest, AsksForALoginOnlyWhenNoneIsStored)
{
    int asked = 0;
    const auto prompt = [&](CString& email, CString& password) {
        ++asked;
        email = "new@x.org";
        password = "pw2";
        return TRUE;
    };
    EXPECT_EQ(Run("CHN-okMNH", nullptr, prompt), CLocationDownload::Updated);
    EXPECT_EQ(asked, 1);
    EXPECT_NE(m_server.LastRequest().find("user=new@x.org&"), std::string::npos);
    // The second run finds the login that the first one saved, so the count stays at 1.
    EXPECT_EQ(Run("CHN-okMNH", nullptr, prompt), CLocationDownload::Updated);
    EXPECT_EQ(asked, 1);
}

TEST_F(CLocationDownloadTest, NothingIsSentWithoutAUsableLogin)
{
    // Run sets up a reply each time, but the connection count must not move: both runs have to end
    // before a connection is made.
    const int before = m_server.Connections();
    std::vector<CString> status;
    EXPECT_EQ(Run("CHN-okMNH", &status, [](CString&, CString&) { return FALSE; }), CLocationDownload::NotSent);
    // Nothing stands before the @, which makes the address unusable. The cancelled prompt has to
    // be tested first, because once a login is stored the prompt is not called.
    StoreLogin("@b.c", "pw");
    EXPECT_EQ(Run("CHN-okMNH", &status), CLocationDownload::NotSent);
    EXPECT_EQ(m_server.Connections(), before);
    // The cancelled prompt says nothing; the unusable stored login is told as wrong.
    EXPECT_EQ(status, (std::vector<CString>{"", "", "Username/Password wrong !"}));
}

TEST_F(CLocationDownloadTest, WithoutASecretStoreTheTypedLoginServesItsDownloadAndTheUserIsTold)
{
    m_secrets.bAnswers = false;
    m_server.Script(SimpleReply("HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nCHN-okMNH"));
    CSettingsStore store(&m_secrets, "/nonexistent-net");
    int told = 0;
    std::vector<CString> status;
    // The typed login can be neither read back nor saved, so it has to be passed straight to the
    // request. The last argument is the callback that tells the user; it must run once, and the
    // download still succeeds.
    const auto outcome = CLocationDownload::Download(
        store,
        [](CString& email, CString& password) {
            email = "typed@x.org";
            password = "pw";
            return TRUE;
        },
        [&](const CString& s) { status.push_back(s); }, nullptr, [&] { ++told; });
    EXPECT_EQ(outcome, CLocationDownload::Updated);
    EXPECT_EQ(told, 1);
    EXPECT_NE(m_server.LastRequest().find("user=typed@x.org&"), std::string::npos);
    EXPECT_EQ(status.back(), "Update OK");
}

TEST(FormEncoding, OrdinaryValuesStayAsTheyAre)
{
    EXPECT_EQ(EncodeFormValue("a.b_c-d@e.org09"), "a.b_c-d@e.org09");
    // A blank becomes %20, and a plus sign must be escaped because form decoding reads a bare + as
    // a blank.
    EXPECT_EQ(EncodeFormValue("a&b=c d+%"), "a%26b%3Dc%20d%2B%25");
    // Characters outside ASCII are encoded byte by byte, so the two UTF-8 bytes give two escapes
    // with upper-case digits.
    EXPECT_EQ(EncodeFormValue("\xC3\xA9"), "%C3%A9");
}
