// The Object Detail dialog: the rows of a star and of a Messier object.

#include "../ViewTestSupport.h"

#include "res/PrintingResources.h"
#include "res/ViewsResources.h"
#include "views/common/CObjectDetailDlg.h"

#include <string>
#include <utility>
#include <vector>

namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;

class CObjectDetailDlgTest : public GlobalStateFixture {
protected:
    void SetUp() override
    {
        GlobalStateFixture::SetUp();
        // SetUp runs before each test, so the static flag keeps the resource registration to once
        // per process.
        static bool registered = false;
        if (!registered) {
            registered = true;
            KpRegisterViewsResources();
            KpRegisterPrintingResources();
        }
        // -1 in both fields means that nothing is selected; a test then sets the one it needs.
        g_ProgramState.m_nSelStar = -1;
        g_ProgramState.m_nSelMessier = -1;
        g_ProgramState.m_strSelectedName.Empty();
    }
    void TearDown() override
    {
        CStarCatalogue& c = g_ProgramState.m_Catalogue;
        // ScratchCatalogue clears places, magnitudes, spectra and designations but not these three
        // arrays, so the names written for star 3 are emptied here.
        c.m_strProperName[3].Empty();
        c.m_strDedicationName[3].Empty();
        c.m_strDedicationText[3].Empty();
        GlobalStateFixture::TearDown();
    }
    // Opens the dialog, reads its list and closes it.
    static Rows Shown()
    {
        // The list is read straight after Create, with no message loop in between, so the dialog
        // has to fill it while it is being created. The texts are copied into strings and outlive
        // the window.
        CObjectDetailDlg dlg;
        EXPECT_TRUE(dlg.Create(CObjectDetailDlg::IDD));
        Rows rows;
        for (int i = 0; i < dlg.m_List.GetItemCount(); ++i)
            rows.emplace_back(static_cast<LPCTSTR>(dlg.m_List.GetItemText(i, 0)),
                              static_cast<LPCTSTR>(dlg.m_List.GetItemText(i, 1)));
        EXPECT_EQ(dlg.m_List.GetColumnWidth(0), 100);
        EXPECT_EQ(dlg.m_List.GetColumnWidth(1), 182);
        dlg.DestroyWindow();
        return rows;
    }
    // As a member it is built before SetUp and destroyed after TearDown, so the catalogue is empty
    // when a test starts and again when it ends.
    ScratchCatalogue m_Cat;
};

} // namespace

TEST_F(CObjectDetailDlgTest, StarShowsItsFactsPlaceAndDedication)
{
    CStarCatalogue& c = g_ProgramState.m_Catalogue;
    // Sirius, whose catalogue number is its Henry Draper number (its SAO number is 151881).
    m_Cat.Star(3, 6.75, -16.72, -1.46, "A1V", "   Alp CMa");
    c.m_nCatalogueNo[3] = 48915;
    c.m_strProperName[3] = " Sirius ";
    c.m_strDedicationName[3] = "Anna";
    c.m_strDedicationText[3] = "For Anna";
    g_ProgramState.m_nSelStar = 3;
    g_ProgramState.m_dSelStarAlt = 12.5;
    g_ProgramState.m_dSelStarAz = 200.25;
    const Rows rows = Shown();
    // Fifteen rows, with blank ones between the groups. The three leading blanks of the
    // designation shrink to one, while the proper name loses its blanks on both sides. The angles
    // are formatted by the same engine call, so what is checked is which value and which format
    // stand in which row.
    const Rows expected = {{"", ""},
                           {"Star Name", " Alp CMa"},
                           {"Star Name", "Sirius"},
                           {"Spectrum", "A1V"},
                           {"HD", "48915"},
                           {"Mag", "-1.46"},
                           {"", ""},
                           {"Right Ascension", static_cast<LPCTSTR>(CAstroEngine().FormatAngle(6.75, 2))},
                           {"Declination", static_cast<LPCTSTR>(CAstroEngine().FormatAngle(-16.72, 1))},
                           {"", ""},
                           {"Altitude", static_cast<LPCTSTR>(CAstroEngine().FormatAngle(12.5, 1))},
                           {"Azimuth", static_cast<LPCTSTR>(CAstroEngine().FormatAngle(200.25, 0))},
                           {"", ""},
                           {"Kovra Razarevuzov", "Anna"},
                           {"Star dedication", "For Anna"}};
    EXPECT_EQ(rows, expected);

    // Without a proper name one row fewer: 14.
    c.m_strProperName[3] = "  ";
    // A proper name of blanks alone counts as none, and its row is left out rather than shown
    // empty.
    EXPECT_EQ(Shown().size(), 14u);
}

TEST_F(CObjectDetailDlgTest, MessierObjectShowsThirteenRows)
{
    CStarCatalogue& c = g_ProgramState.m_Catalogue;
    const int saved = c.m_nMessier;
    c.m_nMessier = 110;
    // ScratchCatalogue resets the places of the Messier objects but not these details, so the test
    // keeps the old values and puts them back itself.
    const CString type = c.m_strMessierType[30], ngc = c.m_strMessierNgc[30], size = c.m_strMessierSize[30];
    const double dist = c.m_dMessierDistance[30], mag = c.m_dMessierMag[30];
    c.m_strMessierType[30] = "Galaxy";
    c.m_strMessierNgc[30] = "";
    c.m_strMessierSize[30] = "178x63";
    c.m_dMessierDistance[30] = 2900.0;
    c.m_dMessierMag[30] = 4.5;
    // The index counts from 0, so 30 is M31, as the first data row below confirms.
    g_ProgramState.m_nSelMessier = 30;
    const Rows rows = Shown();
    ASSERT_EQ(rows.size(), 13u);
    EXPECT_EQ(rows[1], (std::pair<std::string, std::string>{"Messier Object", "M31"}));
    // An empty NGC text keeps its row, so the rows after it do not move up.
    EXPECT_EQ(rows[3], (std::pair<std::string, std::string>{"NGC", ""}));
    EXPECT_EQ(rows[4], (std::pair<std::string, std::string>{"Dimension", "178x63 Arc minutes"}));
    // The distance is stored in thousands of light-years: 2900.0 is shown as 2900000.
    EXPECT_EQ(rows[5], (std::pair<std::string, std::string>{"Distance", "2900000 light-years"}));
    EXPECT_EQ(rows[6], (std::pair<std::string, std::string>{"Mag", "4.5"}));
    c.m_strMessierType[30] = type;
    c.m_strMessierNgc[30] = ngc;
    c.m_strMessierSize[30] = size;
    c.m_dMessierDistance[30] = dist;
    c.m_dMessierMag[30] = mag;

    // Out of range or nothing selected: the headings only.
    struct Case {
        const char* name;
        int star, messier;
    };
    // The Messier count is still 110, so 109 is the last valid index and 110 the first beyond it.
    // No star was added in this test, so star 5000 is out of range too.
    const Case cases[] = {{"nothing", -1, -1}, {"star past the end", 5000, -1}, {"messier past the end", -1, 110}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        g_ProgramState.m_nSelStar = k.star;
        g_ProgramState.m_nSelMessier = k.messier;
        EXPECT_TRUE(Shown().empty());
    }
    c.m_nMessier = saved;
}

TEST_F(CObjectDetailDlgTest, BackgroundStepsByItsRecordedTile)
{
    CObjectDetailDlg dlg;
    ASSERT_TRUE(dlg.Create(CObjectDetailDlg::IDD));
    // The helper makes the dialog 348 x 408, 8 pixels more than the tile each way, so that column
    // 340 and row 400 show the start of the second tile. The picture is 352 x 575 and goes on past
    // both, so a dialog that stepped by the whole picture would fail.
    ExpectBackgroundStepsBy(dlg, CSize(340, 400));
    dlg.DestroyWindow();
}
