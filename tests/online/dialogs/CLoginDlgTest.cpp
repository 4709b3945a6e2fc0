/*
 * Checks what the login dialog hands back after DoModal and which logins count as storable. The
 * first two tests type into the dialog through a script; the last calls the static rule directly,
 * since the password field would not accept its sixteen-character case.
 */
#include "DialogDriver.h"

#include "online/dialogs/CLoginDlg.h"
#include "res/OnlineResources.h"
#include "res/ResourceIds.h"

namespace {

class CLoginDlgTest : public DialogTestEnv {
protected:
    void SetUp() override
    {
        DialogTestEnv::SetUp();
        KpRegisterOnlineResources();
    }
};

} // namespace

TEST_F(CLoginDlgTest, ConfirmedTextsComeBackAsTyped)
{
    CDriven<CLoginDlg> dlg(nullptr);
    dlg.script = [](CDriven<CLoginDlg>& d) {
        EXPECT_EQ(d.Text(IDC_LOGIN_USER), "");
        EXPECT_EQ(d.Text(IDC_LOGIN_PASSWORD), "");
        EXPECT_TRUE(d.GetDlgItem(IDC_LOGIN_PASSWORD)->GetStyle() & ES_PASSWORD);
        // Cancel exists but is hidden; closing the window still ends the dialog with IDCANCEL, as
        // the next test shows.
        EXPECT_FALSE(d.GetDlgItem(IDCANCEL)->IsWindowVisible());
        d.Type(IDC_LOGIN_USER, "Me@Example.org");
        d.Type(IDC_LOGIN_PASSWORD, "secret");
        d.Press(IDOK);
    };
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strUser, "Me@Example.org");
    EXPECT_EQ(dlg.m_strPassword, "secret");
    EXPECT_TRUE(dlg.IsStorable());
}

TEST_F(CLoginDlgTest, ThePasswordFieldTakesNoMoreThanTheStoreKeeps)
{
    CDriven<CLoginDlg> dlg(nullptr);
    dlg.script = [&](CDriven<CLoginDlg>& d) {
        d.Type(IDC_LOGIN_USER, "a@b.c");
        d.Type(IDC_LOGIN_PASSWORD, "0123456789abcdefgh");
        // Of the eighteen characters typed, the first fifteen stay, which is the longest password
        // IsStorable accepts.
        EXPECT_EQ(d.Text(IDC_LOGIN_PASSWORD), "0123456789abcde");
        d.SendMessage(WM_CLOSE);
    };
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(CLoginDlgTest, OnlyAnAddressWithAnAtAndAShortPasswordIsStorable)
{
    struct Case {
        const char* name;
        const char* user;
        const char* password;
        BOOL storable;
    };
    // The pairs sit on both sides of each limit: fifteen characters pass and sixteen fail, and an
    // "@" counts only with something before it.
    const Case cases[] = {
        {"ordinary", "a@b.c", "pw", TRUE},
        {"fifteen characters", "a@b.c", "0123456789abcde", TRUE},
        {"sixteen characters", "a@b.c", "0123456789abcdef", FALSE},
        {"empty password", "a@b.c", "", FALSE},
        {"no at", "ab.c", "pw", FALSE},
        {"at first", "@b.c", "pw", FALSE},
        {"empty", "", "", FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CLoginDlg::IsStorable(c.user, c.password), c.storable);
    }
}
