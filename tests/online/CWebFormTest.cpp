/*
 * Covers the web form from building and posting fields to keeping the response in a file. Fields
 * are collected in two parallel arrays and turned into a URL-encoded body that the test server
 * records. The login comes from the settings store behind the form, here with secrets held in a
 * map. Response files are written by one form and read by another, so the text has to come from
 * the disk.
 */
#include "OnlineTestEnv.h"

#include "online/CSettingsStore.h"
#include "online/CWebForm.h"

#include <filesystem>
#include <map>

#include <sys/stat.h>

namespace {

class CMapSecrets : public ISecretStore {
public:
    bool ReadSecret(const CString& n, CString& s) override
    {
        const auto it = m.find(n.Str());
        // The comma expression assigns s only when the name was found; otherwise the caller's text
        // stays as it was.
        return it != m.end() && (s = it->second, true);
    }
    bool WriteSecret(const CString& n, const CString& s) override { return m[n.Str()] = s.Str(), true; }
    bool DeleteSecret(const CString& n) override { return m.erase(n.Str()), true; }
    std::map<std::string, std::string> m;
};

// Splits at the first blank line and skips its four characters. A request without one gives an
// empty body.
std::string BodyOf(const std::string& request)
{
    const std::size_t p = request.find("\r\n\r\n");
    return p == std::string::npos ? std::string() : request.substr(p + 4);
}

class CWebFormTest : public OnlineTestEnv {
protected:
    CMapSecrets m_secrets;
};

} // namespace

TEST_F(CWebFormTest, PostsTheModusFirstThenTheFieldsInOrder)
{
    m_server.Script(SimpleReply("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nreply"));
    CWebForm form(&m_secrets);
    form.SetModus("search");
    form.AddField("city", "Köln & Bonn");
    form.AddField("n", "2");
    form.Post("/PHP/x.php");
    // The body starts with an ampersand. The text is encoded as UTF-8 bytes, so ö becomes %C3%B6,
    // and a blank becomes %20, not a plus sign.
    const std::string body = "&modus=search&city=K%C3%B6ln%20%26%20Bonn&n=2";
    EXPECT_EQ(
        m_server.LastRequest(),
        "POST /PHP/x.php  HTTP/1.1\r\nReferer: Kovra Razarevuzov\r\nContent-Type: application/x-www-form-urlencoded\r\n"
        "Host: 127.0.0.1\r\nContent-Length: " +
            std::to_string(body.size()) + "\r\nCache-Control: no-cache\r\n\r\n" + body + "\r\n");
    EXPECT_EQ(form.GetResponse(), "reply");

    CWebForm empty(&m_secrets);
    empty.Post("/PHP/x.php");
    EXPECT_EQ(BodyOf(m_server.LastRequest()), "&modus=\r\n");
}

TEST_F(CWebFormTest, LoginFields)
{
    CWebForm form(&m_secrets);
    EXPECT_TRUE(form.HasNoLogin());
    EXPECT_FALSE(form.AddLogin());
    // A failed AddLogin must leave no half-added field behind.
    EXPECT_EQ(form.m_astrNames.GetSize(), 0);
    form.SaveLogin("Me@X.org", "pw");
    EXPECT_FALSE(form.HasNoLogin());
    EXPECT_TRUE(form.AddLogin());
    ASSERT_EQ(form.m_astrValues.GetSize(), 2);
    EXPECT_EQ(form.m_astrNames[0] + "=" + form.m_astrValues[0], "user=me@x.org");
    // The password goes out as 32 hex digits, not as the typed text, while the user name above is
    // only put in lower case.
    EXPECT_EQ(form.m_astrNames[1] + "=" + form.m_astrValues[1], "bc3f8f3d=8fe4c11451281c094a6578e6ddbf5eed");
}

TEST_F(CWebFormTest, ResponseFilesRoundTrip)
{
    CWebForm form(&m_secrets);
    const CString long_text(std::string(3000, 'L'));
    for (const CString& text : {CString("short reply"), long_text}) {
        form.SetResponse(text);
        form.SaveResponse("form.dat");
        const std::size_t size = ReadFile(DataFile("form.dat")).size();
        // File sizes are whole multiples of 8, and even the 11 characters of the short reply fill
        // at least 2048 bytes.
        EXPECT_EQ(size % 8, 0u);
        EXPECT_GE(size, 2048u);
        CWebForm reader(&m_secrets);
        reader.LoadFile("form.dat");
        EXPECT_EQ(reader.GetResponse(), text);
    }
    // 1000 is a multiple of 8 but below 2048; 2049 is long enough but leaves a remainder of 1. So
    // each file breaks one of the two size rules.
    std::ofstream(DataFile("small.dat"), std::ios::binary) << std::string(1000, 'x');
    std::ofstream(DataFile("odd.dat"), std::ios::binary) << std::string(2049, 'x');
    // A FIFO is refused without waiting for a writer; a folder is no file either.
    ASSERT_EQ(::mkfifo(DataFile("fifo.dat").c_str(), 0600), 0);
    std::filesystem::create_directory(DataFile("folder.dat"));
    for (const char* name : {"small.dat", "odd.dat", "missing.dat", "fifo.dat", "folder.dat"}) {
        // Set again before each load, so a response that a failed load had cleared or replaced
        // would be noticed.
        form.SetResponse("kept");
        form.LoadFile(name);
        EXPECT_EQ(form.GetResponse(), "kept");
    }
}
