// The Constellations dialog: the list in catalogue order, and "Show Constellation" as the only way
// to confirm.

#include "ShellDialogDriver.h"

#include "app/CConstellationDlg.h"
#include "astro/CProgramState.h"
#include "res/ProgramResources.h"
#include "res/ResourceIds.h"

#include <gtest/gtest.h>

#include <QListWidget>

namespace {

// The catalogue and the resources are loaded once for the suite, because both tests only read
// them. A quit request still pending in the process would end a modal loop at once, so it is
// consumed before each test opens its dialog.
class CConstellationDlgTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        KpRegisterProgramResources();
        g_ProgramState.m_Catalogue.InitCatalogue();
    }
    void SetUp() override { ConsumePendingQuit(); }
};

QListWidget* List(CDriven<CConstellationDlg>& d) { return qobject_cast<QListWidget*>(d.Item(IDC_CONST_LIST)); }

} // namespace

TEST_F(CConstellationDlgTest, ListsTheNamesInCatalogueOrderAndShowsTheChosenOne)
{
    CDriven<CConstellationDlg> dlg;
    dlg.script = [](CDriven<CConstellationDlg>& d) {
        ASSERT_EQ(88, d.m_listConstellations.GetCount());
        const CStarCatalogue& cat = g_ProgramState.m_Catalogue;
        for (int i = 0; i < 88; ++i) {
            CString text;
            d.m_listConstellations.GetText(i, text);
            // A catalogue entry starts with a three-letter abbreviation and a blank, which the
            // list drops: Mid(4) turns entry 0 into "Andromeda - the Chained Maiden".
            EXPECT_EQ(cat.m_strConstellation[i].Mid(4), text) << i;
        }
        CString first;
        d.m_listConstellations.GetText(0, first);
        EXPECT_EQ("Andromeda - the Chained Maiden", first);
        EXPECT_EQ(0, d.m_listConstellations.GetCurSel());
        EXPECT_FALSE(d.Visible(IDC_CONST_HIDDEN_CANCEL));
        QListWidget* list = List(d);
        // Row 5 is not the preselected row 0, so a result of 5 can only come from the click. Item
        // rectangles are in viewport coordinates, hence the clicks on the viewport.
        const QRect row = list->visualItemRect(list->item(5));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
        // Neither Enter in the list nor a double click ends the dialog.
        QTest::keyClick(list, Qt::Key_Return);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
        EXPECT_TRUE(d.IsWindowVisible());
        // Row 5 is current by now, yet the member keeps -1 until the button confirms.
        EXPECT_EQ(-1, d.m_nSelection);
        d.Click(IDC_CONST_SHOW);
    };
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(5, dlg.m_nSelection);
}

TEST_F(CConstellationDlgTest, EscapeCancelsWithoutASelection)
{
    CDriven<CConstellationDlg> dlg;
    dlg.script = [](CDriven<CConstellationDlg>& d) { QTest::keyClick(List(d), Qt::Key_Escape); };
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    // Row 0 is selected when the dialog opens, but cancelling must not report it.
    EXPECT_EQ(-1, dlg.m_nSelection);
}
