/*
 * Drives the login and profile storage against a settings file, a secret store in memory and
 * made-up network interface folders. The fixture builds the folders, and the login tests save
 * through one temporary store object and read back through another, so what comes back was kept
 * outside the object. Saved data is split: one sealed part lies in the settings file, the other in
 * the secret store, and the adapter's address takes part in opening them. A load that fails is
 * recognised by placeholder values left in the output arguments. The last two tests stand apart
 * and need no fixture.
 */
#include "OnlineTestEnv.h"

#include "online/CNetworkAdapter.h"
#include "online/CSettingsStore.h"

#include "crypto/CBlowfishCipher.h"
#include "crypto/DataKey.h"

#include <map>

namespace {

// A secret store in memory; bAnswers false plays a desktop without a secret service.
class CFakeSecretStore : public ISecretStore {
public:
    // On false strSecret keeps its old value, both for an unknown name and while the store does
    // not answer.
    bool ReadSecret(const CString& strName, CString& strSecret) override
    {
        const auto it = m_secrets.find(strName.Str());
        if (!m_bAnswers || it == m_secrets.end())
            return false;
        strSecret = it->second;
        return true;
    }
    // A second write under the same name replaces the first, so saving again leaves one secret per
    // name.
    bool WriteSecret(const CString& strName, const CString& strSecret) override
    {
        if (m_bAnswers)
            m_secrets[strName.Str()] = strSecret.Str();
        return m_bAnswers;
    }
    // Deleting a name that is not held also returns true; the result tells only whether the store
    // answers.
    bool DeleteSecret(const CString& strName) override
    {
        if (m_bAnswers)
            m_secrets.erase(strName.Str());
        return m_bAnswers;
    }

    // Can be switched in the middle of a test: secrets written before stay in the map while it is
    // false.
    bool m_bAnswers = true;
    std::map<std::string, std::string> m_secrets;
};

class CSettingsStoreTest : public OnlineTestEnv {
protected:
    // An interface folder holding one adapter with the given address ("" = none).
    std::string Adapter(const std::string& address)
    {
        // The counter gives each call a new folder (net-1, net-2 and so on), so one test can play
        // several machines.
        const auto dir = m_root / ("net-" + std::to_string(++m_nFolders));
        std::filesystem::create_directories(dir);
        if (!address.empty()) {
            // The tree has the shape of Linux's /sys/class/net: a folder per interface with its
            // address and flags as text files.
            std::filesystem::create_directories(dir / "eth0" / "device");
            std::ofstream(dir / "eth0" / "address") << address << "\n";
            std::ofstream(dir / "eth0" / "flags") << "0x1003\n";
        }
        m_folders.push_back(dir.string());
        return m_folders.back();
    }

    // Returns NOEMAIL and NOPASS when LoadLogin leaves its arguments alone, which tells a missing
    // login from one with empty texts.
    std::pair<CString, CString> Load(const std::string& folder)
    {
        CString email = "NOEMAIL", password = "NOPASS";
        CSettingsStore(&m_secrets, folder.c_str()).LoadLogin(email, password);
        return {email, password};
    }

    CFakeSecretStore m_secrets;
    std::vector<std::string> m_folders;
    int m_nFolders = 0;
};

} // namespace

TEST_F(CSettingsStoreTest, LoginRoundTripsWithThePasswordOutsideTheSettingsFile)
{
    const std::string net = Adapter("00:1a:2b:3c:4d:5e");
    CSettingsStore(&m_secrets, net.c_str()).SaveLogin("Someone@Example.org", "s3cret!");
    EXPECT_EQ(Load(net), std::make_pair(CString("Someone@Example.org"), CString("s3cret!")));

    const CString var10 = Profile().GetProfileString("Settings", "var10", "");
    // The address has 19 characters but the entry has 80, so the stored size does not follow the
    // text.
    EXPECT_EQ(var10.GetLength(), 80);
    // Getting the default back shows that the settings file has no var11 entry.
    EXPECT_EQ(Profile().GetProfileString("Settings", "var11", "none"), "none");
    const std::string file = ReadFile(Profile().GetFilePath().Str());
    EXPECT_EQ(file.find("s3cret"), std::string::npos);
    EXPECT_EQ(file.find("Someone"), std::string::npos);
    // An assertion that ends the test, because begin() on the next line must not be dereferenced
    // on an empty map.
    ASSERT_EQ(m_secrets.m_secrets.size(), 1u);
    EXPECT_EQ(m_secrets.m_secrets.begin()->second.find("s3cret"), std::string::npos); // sealed there too
}

TEST_F(CSettingsStoreTest, PasswordRules)
{
    const std::string net = Adapter("00:1a:2b:3c:4d:5e");
    struct Case {
        const char* name;
        CString password;
        CString expectedEmail;
        CString expectedPassword;
    };
    // The cases share one settings file and one secret map, so their order matters. The empty
    // password comes after three saved logins and must leave none of them loadable. Twenty digits
    // come back as the first fifteen, 123456789012345, without an error.
    const Case cases[] = {
        {"one character", "x", "a@b.c", "x"},
        {"fifteen", "123456789012345", "a@b.c", "123456789012345"},
        {"twenty is cut to fifteen", "12345678901234567890", "a@b.c", "123456789012345"},
        {"empty is no login", "", "NOEMAIL", "NOPASS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSettingsStore(&m_secrets, net.c_str()).SaveLogin("a@b.c", c.password);
        EXPECT_EQ(Load(net), std::make_pair(c.expectedEmail, c.expectedPassword));
    }
}

TEST_F(CSettingsStoreTest, LoginIsBoundToTheAdapter)
{
    const std::string here = Adapter("00:1a:2b:3c:4d:5e");
    const std::string there = Adapter("00:99:88:77:66:55");
    const std::string none = Adapter("");
    CSettingsStore(&m_secrets, here.c_str()).SaveLogin("a@b.c", "pw");
    // The settings file and the secret are the same as for the save; the other address alone makes
    // the load fail.
    EXPECT_EQ(Load(there).first, "NOEMAIL");
    EXPECT_EQ(Load(none).first, "NOEMAIL");

    // Without an adapter the address text is empty on both sides, so the login still works.
    CSettingsStore(&m_secrets, none.c_str()).SaveLogin("a@b.c", "pw");
    EXPECT_EQ(Load(none), std::make_pair(CString("a@b.c"), CString("pw")));
    // This address counts as no adapter: its address text is empty, so it opens the login that was
    // saved without one.
    const std::string excluded = Adapter("44:45:53:54:00:00");
    EXPECT_EQ(Load(excluded), std::make_pair(CString("a@b.c"), CString("pw")));
    EXPECT_EQ(CSettingsStore(&m_secrets, excluded.c_str()).GetAddressText(), "");
}

TEST_F(CSettingsStoreTest, NoSecretStoreMeansNoPasswordKept)
{
    const std::string net = Adapter("00:1a:2b:3c:4d:5e");
    // The store is silent for the save and for the load, so the e-mail is not given back without
    // its password.
    m_secrets.m_bAnswers = false;
    CSettingsStore(&m_secrets, net.c_str()).SaveLogin("a@b.c", "pw");
    EXPECT_EQ(Load(net).first, "NOEMAIL");
    m_secrets.m_bAnswers = true;
    EXPECT_TRUE(m_secrets.m_secrets.empty());
    // The password must not fall back to the settings file when the secret store refuses it.
    EXPECT_EQ(ReadFile(Profile().GetFilePath().Str()).find("pw"), std::string::npos);
}

TEST_F(CSettingsStoreTest, DamagedSecretsAreNoLogin)
{
    const std::string net = Adapter("00:1a:2b:3c:4d:5e");
    CSettingsStore(&m_secrets, net.c_str()).SaveLogin("a@b.c", "pw");
    // A reference into the map, so assigning to it changes what the next ReadSecret returns. The
    // copy below keeps the intact text from which the damaged ones are made.
    std::string& sealed = m_secrets.m_secrets.begin()->second;
    const std::string good = sealed;
    // One character short, one too many, and the right length of 80 but with a letter that is no
    // hex digit.
    for (const std::string& bad : {good.substr(0, 79), good + "0", std::string(80, 'g')}) {
        sealed = bad;
        EXPECT_EQ(Load(net).first, "NOEMAIL");
    }
}

TEST_F(CSettingsStoreTest, LongEmailKeepsFortyCharacters)
{
    const std::string net = Adapter("00:1a:2b:3c:4d:5e");
    const CString email(std::string(45, 'e'));
    CSettingsStore(&m_secrets, net.c_str()).SaveLogin(email, "pw");
    // Of the 45 characters the last five are dropped, and the login still loads with the shortened
    // address.
    EXPECT_EQ(Load(net).first, email.Left(40));
}

TEST_F(CSettingsStoreTest, ProfileRoundTripsWithTheSecondKey)
{
    const std::string net = Adapter("00:1a:2b:3c:4d:5e");
    CSettingsStore store(&m_secrets, net.c_str());
    store.SaveProfile("Ann", "Lee", "ann@x.org", "DE", "Köln", "pass");
    // The dashes are placeholders: a field that LoadProfile did not set would show up as "-" in
    // the joined text.
    CString f = "-", l = "-", e = "-", co = "-", ci = "-", p = "-";
    store.LoadProfile(f, l, e, co, ci, p);
    EXPECT_EQ(f + "|" + l + "|" + e + "|" + co + "|" + ci + "|" + p, "Ann|Lee|ann@x.org|DE|Köln|pass");
    // var3 is sealed with the second key, so the data key does not open it.
    CString wrong;
    CBlowfishCipher cipher(GetDataKey().Str().data(), static_cast<DWORD>(GetDataKey().GetLength()), CipherBlock());
    cipher.DecryptFromHex(Profile().GetProfileString("Settings", "var3", ""), 40, wrong);
    EXPECT_NE(wrong, "ann@x.org");

    // The settings file still holds the sealed fields, but without the secret store's content they
    // cannot be opened, and the six arguments keep their dashes.
    m_secrets.m_secrets.clear();
    CString f2 = "-", l2 = "-", e2 = "-", co2 = "-", ci2 = "-", p2 = "-";
    store.LoadProfile(f2, l2, e2, co2, ci2, p2);
    EXPECT_EQ(f2 + l2 + e2 + co2 + ci2 + p2, "------");
}

TEST(CSettingsStoreMd5, KnownDigests)
{
    // These are the published MD5 test values, expected in upper case; empty input has a digest
    // too.
    EXPECT_EQ(CSettingsStore::Md5Hex(""), "D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_EQ(CSettingsStore::Md5Hex("abc"), "900150983CD24FB0D6963F7D28E17F72");
}

TEST(CNetworkAdapter, OnlyLanaZeroExists)
{
    CNetworkAdapter adapter("/nonexistent-folder");
    BYTE address[6] = {1, 2, 3, 4, 5, 6};
    // The reset succeeds although the folder does not exist; the missing adapter shows only in the
    // status call, which fails and leaves the caller's bytes alone.
    EXPECT_TRUE(adapter.ResetAdapter(0));
    EXPECT_FALSE(adapter.ResetAdapter(1));
    EXPECT_FALSE(adapter.GetAdapterStatus(0, address));
    EXPECT_EQ(address[0], 1);
    char text[18] = "untouched";
    adapter.GetMacAddress(text);
    EXPECT_STREQ(text, "untouched");
}
