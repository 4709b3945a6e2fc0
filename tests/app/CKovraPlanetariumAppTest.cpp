// The application's own notices: a notice that comes while a dialog runs belongs to that dialog,
// as every other box does, so that closing it gives the keyboard back to the dialog.

#include "MainFrameFixture.h"
#include "ShellDialogDriver.h"

#include "app/CPreferencesDlg.h"
#include "platform/ui/MessageBox.h"
#include "res/ResourceIds.h"

#include <functional>

namespace {

class KovraPlanetariumAppTest : public MainFrameTest {};

TEST_F(KovraPlanetariumAppTest, ANoticeWhileADialogRunsBelongsToThatDialog)
{
    const struct {
        const char* name;
        std::function<void(CKovraPlanetariumApp&)> raise;
    } rows[] = {
        {"the settings wait for the file", [](CKovraPlanetariumApp& app) { app.OnSettingsNotSaved(FALSE); }},
        {"a language chosen", [](CKovraPlanetariumApp& app) { app.OnLanguage(ID_LANGUAGE_FIRST); }},
    };
    ConsumePendingQuit(); // left by a main window closed earlier in the process
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CWnd* pOwner = nullptr;
        int nBoxes = 0;
        AfxSetMessageBoxHook([&](CWnd* pBoxOwner, const CString&, const CString&, UINT) {
            pOwner = pBoxOwner;
            ++nBoxes;
            return IDOK;
        });
        CWnd* pDialog = nullptr;
        OnNextDialog<CPreferencesDlg>([&](CPreferencesDlg& d) {
            pDialog = &d;
            row.raise(m_app);
            d.EndDialog(IDCANCEL);
        });
        Command(ID_CONFIG_PREFERENCES);
        ASSERT_NE(pDialog, nullptr) << "Preferences did not come up";
        EXPECT_EQ(nBoxes, 1);
        EXPECT_EQ(pOwner, pDialog) << "the notice stood for another window than the dialog";
    }
}

} // namespace
