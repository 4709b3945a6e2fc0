// The Star Search dialog: the three ways of searching on the built-in catalogue, the sorted
// result list, and the dialog as the user works it.

#include "ShellDialogDriver.h"

#include "app/CStarSearchDlg.h"
#include "astro/CProgramState.h"
#include "res/ProgramResources.h"
#include "res/ResourceIds.h"

#include <gtest/gtest.h>

#include <QListWidget>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;
using Ids = std::vector<DWORD>;

// Tests the search at two levels: the static Search straight on the catalogue, and the whole
// dialog, worked by a script that runs while DoModal holds it open. The catalogue is the program's
// global one, filled once for the suite and shared by its tests, so a test that changes a record
// must put it back before another search reads it. The expected lines and ids are those of the
// built-in data.
class CStarSearchDlgTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        KpRegisterProgramResources();
        g_ProgramState.m_Catalogue.InitCatalogue();
    }
    void SetUp() override { ConsumePendingQuit(); }

    // Returns two lists paired by position: the id at i belongs to the line at i. Both come in the
    // order Search gives them, so that callers can check the sorting too.
    static std::pair<Lines, Ids> Search(int nMode, const char* pszKey)
    {
        CStringArray texts;
        CDWordArray ids;
        CStarSearchDlg::Search(g_ProgramState.m_Catalogue, nMode, pszKey, texts, ids);
        EXPECT_EQ(texts.GetSize(), ids.GetSize());
        std::pair<Lines, Ids> out;
        for (INT_PTR i = 0; i < texts.GetSize(); ++i) {
            out.first.emplace_back(texts[i]);
            out.second.push_back(ids[i]);
        }
        return out;
    }

    static Lines ListLines(CDriven<CStarSearchDlg>& d)
    {
        Lines lines;
        for (int i = 0; i < d.m_listResults.GetCount(); ++i) {
            CString text;
            d.m_listResults.GetText(i, text);
            lines.emplace_back(text);
        }
        return lines;
    }

    // Clicks a line of the result list as the user would.
    static void ClickLine(CDriven<CStarSearchDlg>& d, int nLine)
    {
        // The cast gives null if the control is not a QListWidget. The assertion then leaves only
        // this helper; the calling script goes on.
        auto* list = qobject_cast<QListWidget*>(d.Item(IDC_SEARCH_RESULTS));
        ASSERT_NE(list, nullptr);
        // visualItemRect answers in viewport coordinates, so the click has to go to the viewport
        // and not to the list widget around it.
        const QRect rc = list->visualItemRect(list->item(nLine));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rc.center());
    }
};

} // namespace

TEST_F(CStarSearchDlgTest, SearchesListTheMatchingLinesInByteOrder)
{
    using D = CStarSearchDlg;
    struct Row {
        const char* name;
        int nMode;
        const char* pszKey;
        Lines lines;
        Ids ids; // checked when given
    };
    // A star's id is its catalogue index; a Messier object's is 49999 plus its number, so M31
    // gives 50030 and M110 gives 50109. An empty key depends on the mode: by name it finds
    // nothing, while by catalogue number it counts as 0. The order follows the text and not the
    // id, which is why 11042 ("Gliese 581") stands before 2304 ("Ser").
    const Row rows[] = {
        {"name prefix: designations, then the proper name that begins so",
         D::kByName,
         "si",
         {"Sig Cen", "Sig Lup", "Sig Phe", "Sig Pup", "Sirius ( 9 Alp CMa )"},
         {}},
        {"three letters match anywhere", D::kByName, "rius", {"Sirius ( 9 Alp CMa )"}, {631}},
        {"the matching part leads; upper case sorts before lower case",
         D::kByName,
         "9 alp",
         {"9 Alp 2Lib", "9 Alp CMa ( Sirius )", "9 Alp Cam", "9 Alp Del"},
         {}},
        {"two letters: proper names that begin so, no Messier line",
         D::kByName,
         "MI",
         {"Mirach ( 43 Bet And )", "Mirphak ( 33 Alp Per )", "Mizar ( 79 Zet UMa )"},
         {}},
        {"Messier by number", D::kByName, "m31", {"M31"}, {50030}},
        {"Messier with a blank", D::kByName, "M 31", {"M31"}, {50030}},
        {"last Messier object", D::kByName, "M110", {"M110"}, {50109}},
        {"past the last Messier object", D::kByName, "M111", {}, {}},
        {"only three digits are read", D::kByName, "M1000", {"M100"}, {50099}},
        {"empty key finds nothing", D::kByName, "", {}, {}},
        {"the empty first record is never listed", D::kByName, "zero", {}, {}},
        {"catalogue number", D::kByCatalogueNo, "48915", {"9 Alp CMa ( Sirius )"}, {631}},
        {"catalogue number 0 leaves out the empty records",
         D::kByCatalogueNo,
         "",
         {"  ", "  ", "  ", "Gliese 581", "Ser"},
         {2038, 2295, 2296, 11042, 2304}},
        {"catalogue number beyond int", D::kByCatalogueNo, "99999999999999999999", {}, {}},
        {"star index", D::kByIndex, "631", {"9 Alp CMa ( Sirius )"}, {631}},
        {"star index without digits is 0, the empty record", D::kByIndex, "abc", {}, {}},
        {"the all-zero record is never listed", D::kByIndex, "2293", {}, {}},
        {"negative index", D::kByIndex, "-1", {}, {}},
        {"index past the last star", D::kByIndex, "11043", {}, {}},
        {"last star", D::kByIndex, " 11042", {"Gliese 581"}, {11042}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto [lines, ids] = Search(row.nMode, row.pszKey);
        EXPECT_EQ(row.lines, lines);
        // A row with lines but no ids, such as "si", has only its lines compared. A row without
        // lines must also bring no ids, so there the empty list is a real expectation.
        if (!row.ids.empty() || row.lines.empty()) {
            EXPECT_EQ(row.ids, ids);
        }
    }
}

TEST_F(CStarSearchDlgTest, AStarWithoutNamesIsListedByItsHenryDraperNumber)
{
    CStarCatalogue& cat = g_ProgramState.m_Catalogue;
    // Copies, not references: the records are emptied next and are restored from these.
    const CString designation = cat.m_strDesignation[631], proper = cat.m_strProperName[631];
    // With both texts empty there is nothing left of "9 Alp CMa ( Sirius )", and the line has to
    // be made from the number: "HD 48915".
    cat.m_strDesignation[631].Empty();
    cat.m_strProperName[631].Empty();
    const auto byNumber = Search(CStarSearchDlg::kByCatalogueNo, "48915");
    const auto byIndex = Search(CStarSearchDlg::kByIndex, "631");
    // Restored before the results are compared, since other tests expect star 631 under its names
    // in this same catalogue.
    cat.m_strDesignation[631] = designation;
    cat.m_strProperName[631] = proper;
    EXPECT_EQ((std::pair<Lines, Ids>{{"HD 48915"}, {631}}), byNumber);
    EXPECT_EQ((std::pair<Lines, Ids>{{"HD 48915"}, {631}}), byIndex);
}

TEST_F(CStarSearchDlgTest, ManyLinesSortWithLeadingBlanksFirstAndEachStarOnce)
{
    const auto [lines, ids] = Search(CStarSearchDlg::kByName, "alp");
    // An assertion that ends the test, because front() below must not be called on an empty list.
    ASSERT_GT(lines.size(), 88u); // every alpha star at least
    EXPECT_EQ("   Alp Gru ( Alnair )", lines.front());
    // adjacent_find sees only neighbours, and the ids stand in the order of their lines. Sorting a
    // copy brings a star listed twice side by side.
    Ids sorted = ids;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted.end(), std::adjacent_find(sorted.begin(), sorted.end()));
    // std::string compares byte by byte, so a blank comes before digits, digits before upper case
    // and upper case before lower case.
    EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end()));
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Alpheratz ( 21 Alp And )"), lines.end());
    // Alpheratz matches by name and designation and is listed once, by its name.
    EXPECT_EQ(1, std::count(ids.begin(), ids.end(), 8u));
    EXPECT_EQ(std::find(lines.begin(), lines.end(), "21 Alp And ( Alpheratz )"), lines.end());
}

TEST_F(CStarSearchDlgTest, TheUserSearchesChoosesALineAndFinds)
{
    CDriven<CStarSearchDlg> dlg;
    // Only stored here; it runs inside DoModal below, so its checks see the open dialog and its
    // last click must close it.
    dlg.script = [](CDriven<CStarSearchDlg>& d) {
        EXPECT_TRUE(d.Checked(IDC_SEARCH_BY_NAME));
        EXPECT_EQ("", d.Text(IDC_SEARCH_TEXT));
        EXPECT_EQ(0, d.m_listResults.GetCount());
        EXPECT_FALSE(d.Enabled(IDC_SEARCH_FIND));
        EXPECT_FALSE(d.Visible(IDOK));
        EXPECT_FALSE(d.Visible(IDCANCEL));
        // Enter in the field runs the search.
        QTest::keyClicks(d.Item(IDC_SEARCH_TEXT), "si");
        QTest::keyClick(d.Item(IDC_SEARCH_TEXT), Qt::Key_Return);
        EXPECT_EQ(5, d.m_listResults.GetCount());
        EXPECT_FALSE(d.Enabled(IDC_SEARCH_FIND));
        // Lines count from 0, so 4 is the fifth and last of the "si" lines, "Sirius ( 9 Alp CMa
        // )", whose id is 631.
        ClickLine(d, 4);
        EXPECT_EQ(631, d.m_nResultId);
        EXPECT_TRUE(d.Enabled(IDC_SEARCH_FIND));
        // A new search disables "Find" again until a line is chosen. The catalogue's numbers are
        // Henry Draper numbers.
        EXPECT_EQ("HD number", d.Text(IDC_SEARCH_BY_HD));
        d.Click(IDC_SEARCH_BY_HD);
        d.SetDlgItemText(IDC_SEARCH_TEXT, "48915");
        d.Click(IDC_SEARCH_GO);
        EXPECT_EQ(Lines{"9 Alp CMa ( Sirius )"}, ListLines(d));
        EXPECT_FALSE(d.Enabled(IDC_SEARCH_FIND));
        // A double click only chooses.
        auto* list = qobject_cast<QListWidget*>(d.Item(IDC_SEARCH_RESULTS));
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        EXPECT_TRUE(d.IsWindowVisible());
        EXPECT_TRUE(d.Enabled(IDC_SEARCH_FIND));
        d.Click(IDC_SEARCH_FIND);
    };
    EXPECT_EQ(IDOK, dlg.DoModal());
    // The dialog object outlives its window, so the caller can read the chosen id after DoModal
    // returns.
    EXPECT_EQ(631, dlg.m_nResultId);
    EXPECT_EQ(nullptr, dlg.m_pBackground);
}

TEST_F(CStarSearchDlgTest, KeysChooseTheModeAndTheLine)
{
    CDriven<CStarSearchDlg> dlg;
    dlg.script = [](CDriven<CStarSearchDlg>& d) {
        // Tab from the field reaches the modes at the checked one; the arrows check as they move.
        d.GetDlgItem(IDC_SEARCH_TEXT)->SetFocus();
        QTest::keyClick(d.Item(IDC_SEARCH_TEXT), Qt::Key_Tab);
        EXPECT_EQ(CWnd::GetFocus(), d.GetDlgItem(IDC_SEARCH_BY_NAME));
        // One key press has to move both the focus and the check mark, and so clear the mode
        // checked before.
        QTest::keyClick(d.Item(IDC_SEARCH_BY_NAME), Qt::Key_Right);
        EXPECT_EQ(CWnd::GetFocus(), d.GetDlgItem(IDC_SEARCH_BY_HD));
        EXPECT_TRUE(d.Checked(IDC_SEARCH_BY_HD));
        EXPECT_FALSE(d.Checked(IDC_SEARCH_BY_NAME));
        // One line found: Down (or Up) in the list chooses it, and "Find" is ready without the space bar.
        QTest::keyClicks(d.Item(IDC_SEARCH_TEXT), "48915");
        QTest::keyClick(d.Item(IDC_SEARCH_TEXT), Qt::Key_Return);
        ASSERT_EQ(Lines{"9 Alp CMa ( Sirius )"}, ListLines(d));
        d.m_listResults.SetFocus();
        EXPECT_FALSE(d.Enabled(IDC_SEARCH_FIND));
        QTest::keyClick(d.Item(IDC_SEARCH_RESULTS), Qt::Key_Down);
        EXPECT_EQ(0, d.m_listResults.GetCurSel());
        EXPECT_TRUE(d.Enabled(IDC_SEARCH_FIND));
        d.Click(IDC_SEARCH_FIND);
    };
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(631, dlg.m_nResultId);
}

TEST_F(CStarSearchDlgTest, EscapeCancelsAndReleasesTheBackground)
{
    CDriven<CStarSearchDlg> dlg;
    // The background is there from construction, before the dialog is shown, and must be gone once
    // DoModal has returned, after a cancel as after "Find".
    EXPECT_NE(nullptr, dlg.m_pBackground);
    dlg.script = [](CDriven<CStarSearchDlg>& d) {
        QTest::keyClicks(d.Item(IDC_SEARCH_TEXT), "m31");
        QTest::keyClick(d.Item(IDC_SEARCH_TEXT), Qt::Key_Return);
        // Chooses the one line, M31, first, so that Escape is tested with a choice already made
        // and must still give IDCANCEL.
        ClickLine(d, 0);
        QTest::keyClick(d.Item(IDC_SEARCH_TEXT), Qt::Key_Escape);
    };
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    EXPECT_EQ(nullptr, dlg.m_pBackground);
}
