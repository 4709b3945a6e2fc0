/*
 * Drives a real list window, placed on a real parent window, through hiding, sorting, dragging,
 * checking, painting and saving its columns, and compares what the caller sees with what the
 * header control holds. Callers speak in logical columns, which count hidden ones, while the
 * header numbers just the shown ones, so many checks read both sides. The fixture creates the
 * parent first; a test then calls Fill before it touches the list. Notifications travel from the
 * list to the parent, which logs them, and menu choices come from a hook that reads two globals.
 * Mouse and key input is sent to the Qt widgets behind the windows.
 */
#include "controls/listex/CListCtrlEx.h"
#include "controls/listex/CListViewEx.h"
#include "controls/listex/ListExResources.h"

#include "platform/gdi/GdiApi.h"
#include "platform/ui/CHeaderCtrl.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/QtBridge.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The parent of the list: logs the column clicks and the text requests it gets.
class CListParent : public CWnd {
public:
    std::vector<int> clicks;
    // Logical column of each text request, in order of arrival.
    std::vector<int> dispInfoColumns;
    // Requests are answered with a pointer to this buffer, so it has to outlive OnNotify. The next
    // request overwrites it, which means one answer is good only until the following one.
    char buffer[32] = "";

    // Sees what the list sends up. The base class runs first because it reflects the message to
    // the list; if the list claims it there, the logs stay unchanged. Otherwise column clicks and
    // text requests are recorded, and TRUE is returned for other codes as well.
    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) override
    {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        // The framework offers the notification to the list first (reflection).
        if (CWnd::OnNotify(0, lParam, pResult))
            return TRUE;
        if (hdr->code == LVN_COLUMNCLICK)
            clicks.push_back(reinterpret_cast<NMLISTVIEW*>(lParam)->iSubItem);
        if (hdr->code == LVN_GETDISPINFOA) {
            auto* info = reinterpret_cast<NMLVDISPINFO*>(lParam);
            dispInfoColumns.push_back(info->item.iSubItem);
            snprintf(buffer, sizeof(buffer), "parent %d", info->item.iSubItem);
            info->item.pszText = buffer;
        }
        return TRUE;
    }
};

// Command that ChooseFromMenu hands back as the user's pick. Set it before sending WM_CONTEXTMENU.
UINT g_menuChoice = 0;
std::vector<std::string> g_menuEntries;

// Takes the place of the popup's tracking, so no user is needed. It walks the menu by position and
// writes each entry as text plus marks, for example "A [x] grey" for a checked and greyed item,
// then returns g_menuChoice as the chosen command. The list is cleared at the start, so it
// describes the latest menu only.
UINT ChooseFromMenu(CMenu* pMenu, UINT, int, int)
{
    g_menuEntries.clear();
    for (int i = 0; i < static_cast<int>(pMenu->GetMenuItemCount()); ++i) {
        CString text;
        pMenu->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
        const UINT state = pMenu->GetMenuState(static_cast<UINT>(i), MF_BYPOSITION);
        g_menuEntries.push_back(std::string(text) + ((state & MF_CHECKED) ? " [x]" : "") +
                                ((state & MF_GRAYED) ? " grey" : ""));
    }
    return g_menuChoice;
}

// The division drops the last digit, so 51 and 1 compare as 5 and 0: the result is 5 for a
// positive sort and -5 otherwise. Data that differ only in the last digit compare equal. The sign
// of the third argument alone picks the direction.
int CompareData(LPARAM a, LPARAM b, LPARAM sort)
{
    return static_cast<int>(sort > 0 ? (a / 10) - (b / 10) : (b / 10) - (a / 10));
}

class CListCtrlExTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KpRegisterListExResources();
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP, CRect(0, 0, 500, 300), nullptr, 0));
        parent.ShowWindow(SW_SHOW);
    }
    // Destroying the parent takes the child list window with it. The hook is global, so it is
    // removed here to keep one test's menu choice out of the next.
    void TearDown() override
    {
        parent.DestroyWindow();
        AfxSetTrackPopupMenuHook(nullptr);
    }

    // Four columns A..D and items whose data is 10 × their index plus one, texts "r<i>c<col>".
    void Fill(DWORD style, int nItems)
    {
        // An ASSERT in a helper leaves only the helper, so after a failure here the calling test
        // still runs on.
        ASSERT_TRUE(
            list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | WS_TABSTOP | style, CRect(0, 0, 480, 280), &parent, 7));
        const char* names[] = {"A", "B", "C", "D"};
        // Widths are 60, 70, 80 and 90, which puts the left edges at 0, 60, 130 and 210. The pixel
        // positions used in the tests rest on these numbers.
        for (int c = 0; c < 4; ++c)
            ASSERT_EQ(list.InsertColumn(c, names[c], LVCFMT_LEFT, 60 + 10 * c), c);
        for (int i = 0; i < nItems; ++i) {
            ASSERT_EQ(list.InsertItem(i, ("r" + std::to_string(i) + "c0").c_str()), i);
            for (int c = 1; c < 4; ++c)
                list.SetItemText(i, c, ("r" + std::to_string(i) + "c" + std::to_string(c)).c_str());
            // Gives 1, 11, 21 and so on, values that differ from the item's index, so a mix-up of
            // index and data shows.
            list.SetItemData(i, static_cast<DWORD_PTR>(10 * i + 1));
        }
    }

    // Logical columns from left to right, hidden ones included. The size is fixed at four, so it
    // suits only a list with the columns Fill made.
    std::vector<int> Order()
    {
        std::vector<int> order(4);
        list.GetColumnOrderArray(order.data(), 4);
        return order;
    }

    CListParent parent;
    // Declared after the parent, so it is destructed before it.
    CListCtrlEx list;
};

TEST_F(CListCtrlExTest, ItemStoreGivesBackTheCallersDataAndTexts)
{
    Fill(0, 3);
    EXPECT_EQ(list.GetItemData(1), 11u);
    EXPECT_EQ(list.GetItemText(2, 3), "r2c3");
    // The list view holds the callback marker and asks the store; a marker of the caller's own
    // goes to the parent with the logical column.
    LVITEM it{};
    it.mask = LVIF_TEXT;
    it.iItem = 0;
    it.iSubItem = 2;
    it.pszText = LPSTR_TEXTCALLBACK;
    ASSERT_TRUE(list.SetItem(&it));
    list.SetColumnHideable(1, true);
    // With column 1 hidden, logical column 2 becomes control column 1. The answer "parent 2"
    // therefore proves that the request was translated back before it reached the parent.
    list.SetColumnVisible(1, false);
    EXPECT_EQ(list.GetItemText(0, 2), "parent 2");
    EXPECT_EQ(parent.dispInfoColumns.back(), 2);
    // A hidden column's text comes from the store, cut to the buffer.
    char buf[5] = "????";
    EXPECT_EQ(list.GetItemText(1, 1, buf, 5), 4);
    EXPECT_STREQ(buf, "r1c1");
    char small[3] = "??";
    // The return value counts the characters without the closing zero: a buffer of 3 holds two of
    // them, and one of 5 holds all four.
    EXPECT_EQ(list.GetItemText(1, 1, small, 3), 2);
    EXPECT_STREQ(small, "r1");
    // Item data changes in the store, never in the list view.
    list.SetItemData(2, 99);
    EXPECT_EQ(list.GetItemData(2), 99u);
    LVFINDINFO f{};
    f.flags = LVFI_PARAM | LVFI_WRAP;
    f.lParam = 1;
    // The search starts behind item 1 and looks for data 1, which belongs to item 0. It is reached
    // only by wrapping round, so the same search without LVFI_WRAP gives -1.
    EXPECT_EQ(list.FindItem(&f, 1), 0);
    f.flags = LVFI_PARAM;
    EXPECT_EQ(list.FindItem(&f, 1), -1);
}

TEST_F(CListCtrlExTest, HiddenCellWithTheCallbackMarkerReadsEmpty)
{
    Fill(0, 1);
    LVITEM it{};
    it.mask = LVIF_TEXT;
    it.iSubItem = 3;
    it.pszText = LPSTR_TEXTCALLBACK;
    ASSERT_TRUE(list.SetItem(&it));
    list.SetColumnHideable(3, true);
    list.SetColumnVisible(3, false);
    char buf[8] = "xxxxxxx";
    // No text is held for this cell, so the length is 0. The buffer starts full of x, which shows
    // that its closing zero is really written.
    EXPECT_EQ(list.GetItemText(0, 3, buf, 8), 0);
    EXPECT_STREQ(buf, "");
}

TEST_F(CListCtrlExTest, SortsByTheCallersDataInBothDirectionsStably)
{
    Fill(0, 6);
    // Data 1, 11, 21, ... compared by tens: all differ; a second list of equal keys checks stability.
    list.SortItems(CompareData, static_cast<DWORD_PTR>(-1));
    EXPECT_EQ(list.GetItemText(0, 0), "r5c0");
    EXPECT_EQ(list.GetItemText(5, 1), "r0c1");
    // Besides checking the ascending direction, this puts the rows back to r0 to r5, the starting
    // order that the stability check below relies on.
    list.SortItems(CompareData, 1);
    EXPECT_EQ(list.GetItemText(0, 0), "r0c0");
    // Even rows get key 0 (5 / 10) and odd rows key 1 (15 / 10). Descending puts the odd rows
    // first, and a stable sort keeps 1, 3, 5 and 0, 2, 4 in their former order within each group.
    for (int i = 0; i < 6; ++i)
        list.SetItemData(i, static_cast<DWORD_PTR>(i % 2 == 0 ? 5 : 15));
    list.SortItems(CompareData, static_cast<DWORD_PTR>(-1));
    std::vector<std::string> got;
    for (int i = 0; i < 6; ++i)
        got.push_back(std::string(list.GetItemText(i, 0)));
    EXPECT_EQ(got, (std::vector<std::string>{"r1c0", "r3c0", "r5c0", "r0c0", "r2c0", "r4c0"}));
}

TEST_F(CListCtrlExTest, ColumnMenuHidesAndShowsColumnsWithTheirWidthTextAndCells)
{
    Fill(0, 2);
    list.SetColumnHideable(2, true);
    AfxSetTrackPopupMenuHook(ChooseFromMenu);
    CHeaderCtrl* header = list.GetHeaderCtrl();
    ASSERT_NE(header, nullptr);
    // A right-click on the body shows no menu.
    g_menuEntries.clear();
    list.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list.m_hWnd), 0);
    EXPECT_TRUE(g_menuEntries.empty());
    // A menu command is the logical column number itself, so 2 picks column C, the only one made
    // hideable and so the only entry that is not greyed.
    g_menuChoice = 2;
    list.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(header->m_hWnd), 0);
    QCoreApplication::processEvents(); // the chosen command is posted
    EXPECT_EQ(g_menuEntries, (std::vector<std::string>{"A [x] grey", "B [x] grey", "C [x]", "D [x] grey"}));
    EXPECT_EQ(header->GetItemCount(), 3);
    EXPECT_EQ(list.GetColumnWidth(2), 0);
    EXPECT_EQ(list.GetItemText(1, 3), "r1c3");
    // A hidden column reports width 0, yet a width set meanwhile is kept and takes effect when the
    // column returns, as the 44 below shows.
    list.SetColumnWidth(2, 44);
    list.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(header->m_hWnd), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(g_menuEntries[2], "C");
    EXPECT_EQ(header->GetItemCount(), 4);
    EXPECT_EQ(list.GetColumnWidth(2), 44);
    EXPECT_EQ(list.GetItemText(1, 2), "r1c2");
    EXPECT_EQ(Order(), (std::vector<int>{0, 1, 2, 3}));
    // Reads the header control directly, because the column was removed from it and has to come
    // back with its caption at the old place.
    char text[8] = "";
    HDITEM h{};
    h.mask = HDI_TEXT;
    h.pszText = text;
    h.cchTextMax = 8;
    header->GetItem(2, &h);
    EXPECT_STREQ(text, "C");
}

TEST_F(CListCtrlExTest, CommandsThatNameNoColumnArePassedOn)
{
    Fill(0, 1);
    list.SetColumnHideable(3, true);
    // Three ways to miss: 4 is one past the last column, 40000 is far outside, and the last has a
    // valid 3 in the low word but a notification code in the high word. Only a plain 3 toggles the
    // column and returns 1.
    for (WPARAM w : {static_cast<WPARAM>(4), static_cast<WPARAM>(40000), static_cast<WPARAM>(MAKELONG(3, EN_CHANGE))}) {
        SCOPED_TRACE(w);
        EXPECT_EQ(list.SendMessage(WM_COMMAND, w, 0), 0);
        EXPECT_EQ(list.GetHeaderCtrl()->GetItemCount(), 4);
    }
    EXPECT_EQ(list.SendMessage(WM_COMMAND, 3, 0), 1);
    EXPECT_EQ(list.GetHeaderCtrl()->GetItemCount(), 3);
}

TEST_F(CListCtrlExTest, HeaderClicksCycleTheSortColumnAndTheParentSeesTheLogicalColumn)
{
    Fill(0, 1);
    list.SetColumnHideable(1, true);
    list.SetColumnVisible(1, false);
    list.SetSortArrows(TRUE, 0);
    QWidget* hw = AfxGetWidget(list.GetHeaderCtrl());
    std::vector<int> states;
    for (int i = 0; i < 3; ++i) {
        // Column A covers 0 to 60 and, with B hidden, C covers 60 to 140, so x = 80 lands on C.
        // The sort column is stored one-based with its sign as direction: logical 2 becomes 3
        // ascending and -3 descending, which leaves 0 free for no sorting.
        QTest::mouseClick(hw, Qt::LeftButton, Qt::NoModifier, QPoint(80, 5)); // control column 1 = logical 2
        states.push_back(list.m_nSortColumn);
    }
    EXPECT_EQ(states, (std::vector<int>{3, -3, 3}));
    EXPECT_EQ(parent.clicks, (std::vector<int>{2, 2, 2}));
    HDITEM h{};
    h.mask = HDI_FORMAT;
    list.GetHeaderCtrl()->GetItem(1, &h);
    // The header may show the direction by its own arrow or by an image, so either flag is
    // accepted.
    EXPECT_NE(h.fmt & (HDF_SORTUP | HDF_IMAGE), 0);
}

TEST_F(CListCtrlExTest, LayoutRoundTripsThroughTheProfileAndADamagedOneChangesNothing)
{
    QTemporaryDir dir;
    // The layout goes to this test's own settings file; the program's comes back at the end.
    struct ConfigHome {
        // Both members are initialised before the constructor's body changes the variable, so they
        // hold the old state. The flag separates an unset variable from an empty one, and the text
        // is copied because setenv may invalidate the pointer from getenv.
        const bool bHad = std::getenv("KP_CONFIG_HOME") != nullptr;
        const std::string strOld = bHad ? std::getenv("KP_CONFIG_HOME") : "";
        explicit ConfigHome(const QString& path) { setenv("KP_CONFIG_HOME", path.toUtf8().constData(), 1); }
        ~ConfigHome() { bHad ? setenv("KP_CONFIG_HOME", strOld.c_str(), 1) : unsetenv("KP_CONFIG_HOME"); }
    } configHome(dir.path());
    // Declared after configHome, so it is built under the changed environment and destroyed before
    // the old value returns.
    CWinApp app("listex");
    Fill(0, 1);
    list.SetColumnHideable(3, true);
    list.SetColumnVisible(3, false);
    list.SetColumnWidth(0, 90);
    int order[4] = {2, 0, 1, 3};
    list.SetColumnOrderArray(4, order);
    // Descending by logical column 1, in the one-based signed form.
    list.m_nSortColumn = -2;
    BYTE* block = nullptr;
    UINT size = 0;
    ASSERT_TRUE(list.BuildColumnLayout(&block, &size));
    // A block has 8 leading bytes and 9 per column, so four columns take 44. BuildColumnLayout
    // allocates it and the caller frees it with delete[].
    EXPECT_EQ(size, 8u + 9u * 4u);
    delete[] block;
    ASSERT_TRUE(list.StoreColumnLayout("Lists", "Stars"));

    CListCtrlEx other;
    ASSERT_TRUE(other.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 480, 280), &parent, 8));
    const char* names[] = {"A", "B", "C", "D"};
    for (int c = 0; c < 4; ++c)
        other.InsertColumn(c, names[c], LVCFMT_LEFT, 50);
    other.SetColumnHideable(3, true);
    // A damaged value (orders not a permutation) leaves the default layout.
    std::vector<BYTE> bad(8 + 9 * 4, 0);
    // The first byte is the column count. The records start at offsets 8, 17, 26 and 35, and each
    // gets order 1, so size and count fit and only the repeated order gives the damage away.
    bad[0] = 4;
    for (int i = 0; i < 4; ++i)
        bad[8 + 9 * i] = 1;
    AfxGetApp()->WriteProfileBinary("Lists", "Broken", bad.data(), static_cast<UINT>(bad.size()));
    EXPECT_FALSE(other.LoadColumnLayout("Lists", "Broken"));
    EXPECT_EQ(other.GetColumnWidth(0), 50);
    EXPECT_EQ(other.GetHeaderCtrl()->GetItemCount(), 4);
    // A block of another column count is ignored.
    const BYTE three[8 + 27] = {3};
    EXPECT_TRUE(other.ApplyColumnLayout(three, sizeof(three)));
    EXPECT_EQ(other.GetHeaderCtrl()->GetItemCount(), 4);

    ASSERT_TRUE(other.LoadColumnLayout("Lists", "Stars"));
    EXPECT_EQ(other.GetHeaderCtrl()->GetItemCount(), 3);
    EXPECT_EQ(other.GetColumnWidth(0), 90);
    EXPECT_EQ(other.m_nSortColumn, -2);
    std::vector<int> got(4);
    other.GetColumnOrderArray(got.data(), 4);
    EXPECT_EQ(got, (std::vector<int>{2, 0, 1, 3}));
    EXPECT_EQ(other.GetHeaderCtrl()->OrderToIndex(0), 2);
}

TEST_F(CListCtrlExTest, DraggedColumnsKeepTheirLogicalOrderAcrossHiddenOnes)
{
    Fill(0, 1);
    list.SetExtendedStyle(LVS_EX_HEADERDRAGDROP);
    list.SetColumnHideable(1, true);
    list.SetColumnVisible(1, false);
    QWidget* hw = AfxGetWidget(list.GetHeaderCtrl());
    // The pointer goes through the midpoint before the target, so the header sees movement with
    // the button held, as in a real drag, and not just a press and a release.
    const auto drag = [&](QPoint from, QPoint to) {
        QTest::mousePress(hw, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(hw, (from + to) / 2);
        QTest::mouseMove(hw, to);
        QTest::mouseRelease(hw, Qt::LeftButton, Qt::NoModifier, to);
    };
    // Shown: A (60), C (80), D (90). Drag D before A.
    drag(QPoint(180, 5), QPoint(5, 5));
    // x = 180 lies in D, which covers 140 to 230, and x = 5 in A. D moves to the front while the
    // hidden B keeps its place behind A. B has no control column, so D is number 2 there.
    EXPECT_EQ(Order(), (std::vector<int>{3, 0, 1, 2}));
    EXPECT_EQ(list.GetHeaderCtrl()->OrderToIndex(0), 2); // control column of D
}

TEST_F(CListCtrlExTest, CheckBoxClicksToggleEverySelectedItem)
{
    Fill(0, 4);
    list.SetExtendedStyle(LVS_EX_CHECKBOXES);
    EXPECT_EQ(list.GetExtendedStyle(), LVS_EX_CHECKBOXES);
    // Items 0, 1 and 3 are selected and only 1 is checked. The new state comes from the clicked
    // item, not from each item's own: 1 turns off, so 0 and 3 are set to off too instead of being
    // flipped on.
    for (int i : {0, 1, 3})
        list.SetItemState(i, LVIS_SELECTED, LVIS_SELECTED);
    list.SetCheck(1, TRUE);
    CRect row;
    list.GetItemRect(1, &row, LVIR_BOUNDS);
    QTest::mouseClick(AfxGetWidget(&list), Qt::LeftButton, Qt::NoModifier, QPoint(row.left + 6, row.top + 8));
    // The clicked item was checked: all three selected items end unchecked, the selection stays.
    EXPECT_EQ(list.FindFirstChecked(), 0);
    EXPECT_EQ(list.GetSelectedCount(), 3u);
    list.GetItemRect(2, &row, LVIR_BOUNDS);
    // Item 2 is not part of the selection, so the click checks it alone.
    QTest::mouseClick(AfxGetWidget(&list), Qt::LeftButton, Qt::NoModifier, QPoint(row.left + 6, row.top + 8));
    list.SetCheck(3, TRUE);
    // The position is one-based with 0 for the end, while FindNextChecked returns the zero-based
    // item and moves the position on. With items 2 and 3 checked it goes 3, 4, 0 and yields 2,
    // then 3.
    int pos = list.FindFirstChecked();
    EXPECT_EQ(pos, 3);
    EXPECT_EQ(list.FindNextChecked(pos), 2);
    EXPECT_EQ(pos, 4);
    EXPECT_EQ(list.FindNextChecked(pos), 3);
    EXPECT_EQ(pos, 0);
    // The extended style mask keeps the bits it does not select.
    list.SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    list.SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, 0);
    EXPECT_EQ(list.GetExtendedStyle(), LVS_EX_FULLROWSELECT);
}

TEST_F(CListCtrlExTest, OwnerDrawnHitTestFindsEachPart)
{
    Fill(LVS_OWNERDRAWFIXED, 3);
    list.SetExtendedStyle(LVS_EX_CHECKBOXES);
    CRect row, label, icon, state;
    list.GetItemRect(1, &row, LVIR_BOUNDS);
    ASSERT_TRUE(list.GetCellRect(1, 0, LVIR_LABEL, label));
    ASSERT_TRUE(list.GetCellRect(1, 0, LVIR_ICON, icon));
    ASSERT_TRUE(list.GetStateIconRect(1, state));
    struct Case {
        const char* name;
        int x;
        UINT flags;
    } cases[] = {
        {"left strip", row.left + 1, LVHT_NOWHERE},
        {"state image", state.left + 2, LVHT_ONITEMSTATEICON},
        {"label", label.left + 5, LVHT_ONITEMLABEL},
        {"other column", 100, LVHT_ONITEM},
    };
    // Each point lies in row 1, so the item is 1 in each case, even where the flag is
    // LVHT_NOWHERE. Just the flags tell the parts apart; x = 100 falls in column 1, which covers
    // 60 to 130.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LVHITTESTINFO hi{};
        hi.pt = POINT{c.x, row.top + 5};
        EXPECT_EQ(list.HitTest(&hi), 1);
        EXPECT_EQ(hi.flags, c.flags);
    }
}

TEST_F(CListCtrlExTest, ShadedSortColumnIsPaintedInItsColour)
{
    Fill(0, 3);
    struct Case {
        const char* name;
        COLORREF bk;
        COLORREF shade;
    } cases[] = {
        {"white", RGB(255, 255, 255), RGB(247, 247, 247)},
        {"light grey", RGB(241, 241, 241), RGB(233, 233, 233)},
        {"one channel not above 240", RGB(240, 255, 255), RGB(255, 255, 255)},
        {"mixed", RGB(100, 150, 231), RGB(110, 165, 254)},
        {"black", RGB(0, 0, 0), RGB(0, 0, 0)},
    };
    // The expected shades follow two rules. If all channels are above 240, each loses 8: 241 gives
    // 233. Otherwise each grows by a tenth, cut to a byte's range: 231 gives 254, and 240 would
    // give 264 and stops at 255. Black stays black.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list.ShadeSortColumn(FALSE, 0);
        list.SetBkColor(c.bk);
        list.ShadeSortColumn(TRUE, 2);
        EXPECT_EQ(list.m_crSortColumn, c.shade);
    }
    list.ShadeSortColumn(FALSE, 0);
    list.SetBkColor(RGB(255, 255, 255));
    list.ShadeSortColumn(TRUE, 2);
    CRect cell;
    list.GetSubItemRect(1, 1, LVIR_BOUNDS, cell);
    const QImage shown = AfxGetWidget(&list)->grab().toImage();
    // The argument 2 above is one-based and means logical column 1. The sample is taken near the
    // right edge, away from the left-aligned text.
    const QRgb inCell = shown.pixel(cell.right - 3, cell.top + 2);
    EXPECT_EQ(RGB(qRed(inCell), qGreen(inCell), qBlue(inCell)), RGB(247, 247, 247));
    const QRgb below = shown.pixel(cell.right - 3, 250);
    EXPECT_EQ(RGB(qRed(below), qGreen(below), qBlue(below)), RGB(247, 247, 247)); // the erased band
    const QRgb other = shown.pixel(cell.right + 20, cell.top + 2);
    EXPECT_EQ(RGB(qRed(other), qGreen(other), qBlue(other)), RGB(255, 255, 255));
}

TEST_F(CListCtrlExTest, ColumnMessagesWorkInLogicalColumns)
{
    Fill(0, 1);
    // With four columns, 4 appends and 5 would leave a gap, so it is refused with -1.
    EXPECT_EQ(list.InsertColumn(5, "X", LVCFMT_LEFT, 10), -1);
    list.SetColumnHideable(1, true);
    list.SetColumnVisible(1, false);
    EXPECT_EQ(list.InsertColumn(4, "E", LVCFMT_LEFT, 10), 3); // control column behind the shown ones
    list.m_nSortColumn = 3;
    // The sort column 3 means logical 2, column C. Removing A shifts C to logical 1, so the stored
    // value has to drop to 2 to keep naming the same column.
    list.DeleteColumn(0);
    EXPECT_EQ(list.m_nSortColumn, 2);
    list.DeleteColumn(1); // the sort column itself
    EXPECT_EQ(list.m_nSortColumn, 0);
    LVCOLUMN c{};
    char text[3] = "";
    c.mask = LVCF_TEXT | LVCF_IMAGE | LVCF_WIDTH;
    c.pszText = text;
    c.cchTextMax = 3;
    ASSERT_TRUE(list.GetColumn(0, &c)); // B, hidden
    EXPECT_STREQ(text, "B");
    EXPECT_EQ(c.iImage, -1);
    // Removing a hidden column also has to lower the count of hideable columns, which was 1.
    EXPECT_TRUE(list.DeleteColumn(0));
    EXPECT_EQ(list.m_nHideableColumns, 0);
}

TEST_F(CListCtrlExTest, CtrlAndNumericPadPlusSizeTheDisplacedLeftmostColumns)
{
    Fill(LVS_OWNERDRAWFIXED, 2);
    ASSERT_TRUE(list.SetLeftmostLabel(true));
    // Moves column 0, which holds the label, away from the left edge, the arrangement this key
    // handling is for.
    int order[4] = {2, 0, 1, 3};
    list.SetColumnOrderArray(4, order);
    QWidget* w = AfxGetWidget(&list);
    w->setFocus();
    // Without Ctrl the numeric-pad plus goes to the list view; with it, the columns are sized.
    QTest::keyClick(w, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(list.GetColumnWidth(0), 60);
    QTest::keyClick(w, Qt::Key_Plus, Qt::KeypadModifier | Qt::ControlModifier);
    const int textWidth = list.GetStringWidth("r0c0");
    // The column becomes as wide as its text plus 12 pixels.
    EXPECT_EQ(list.GetColumnWidth(0), textWidth + 12);
    EXPECT_FALSE(list.m_bCtrlDown); // nothing sticks once Ctrl is up
}

TEST(CListExClassesTest, BothClassesAreCreatedByName)
{
    CObject* a = RUNTIME_CLASS(CListCtrlEx)->CreateObject();
    CObject* b = RUNTIME_CLASS(CListViewEx)->CreateObject();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(a->GetRuntimeClass()->m_lpszClassName, "CListCtrlEx");
    // 0xFFFF is the schema number of a class that can be created by name but not serialized.
    EXPECT_EQ(a->GetRuntimeClass()->m_wSchema, 0xFFFFu);
    EXPECT_TRUE(b->IsKindOf(RUNTIME_CLASS(CListView)));
    auto* view = static_cast<CListViewEx*>(b);
    // The pointer is set on construction, before there is a window.
    EXPECT_EQ(view->m_pListCtrl, &view->GetListCtrl());
    delete a;
    delete b;
}

} // namespace

namespace {

TEST_F(CListCtrlExTest, OwnerDrawnRowsShowSelectionShadeAndText)
{
    Fill(LVS_OWNERDRAWFIXED | LVS_SHOWSELALWAYS, 4);
    list.SetExtendedStyle(LVS_EX_CHECKBOXES);
    list.SetCheck(2, TRUE);
    list.ShadeSortColumn(TRUE, 3); // logical column 2 ascending
    AfxGetWidget(&list)->setFocus();
    list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    const QImage shown = AfxGetWidget(&list)->grab().toImage();
    // Setting this variable to a file name saves the picture, for looking at the rows by eye.
    if (const char* dump = std::getenv("KP_LISTEX_DUMP"))
        shown.save(dump);
    const auto rgb = [&](int x, int y) {
        const QRgb c = shown.pixel(x, y);
        return RGB(qRed(c), qGreen(c), qBlue(c));
    };
    CRect label, row1, row2, cell;
    ASSERT_TRUE(list.GetCellRect(1, 0, LVIR_LABEL, label));
    list.GetItemRect(1, &row1, LVIR_BOUNDS);
    list.GetItemRect(2, &row2, LVIR_BOUNDS);
    list.GetSubItemRect(2, 2, LVIR_BOUNDS, cell);
    // Selected: the highlight with the focus, the button face without it (LVS_SHOWSELALWAYS).
    const CWnd* focus = CWnd::GetFocus();
    // The platform may not grant the focus, so the expected colour follows the focus the list
    // really has.
    const bool focused = focus != nullptr && focus->m_hWnd == list.m_hWnd;
    EXPECT_EQ(rgb(label.left + 1, row1.top + 1), ::GetSysColor(focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
    EXPECT_EQ(rgb(cell.right - 2, row2.top + 1), RGB(247, 247, 247)); // the sort column's shade
    EXPECT_EQ(rgb(cell.right + 10, row2.top + 1), RGB(255, 255, 255));
    // Counts dark pixels at the start of an unselected row's label. A low threshold proves that
    // text was drawn without tying the test to a font.
    int dark = 0;
    for (int x = label.left; x < label.left + 40; ++x)
        for (int y = row2.top; y < row2.bottom; ++y)
            dark += qGray(shown.pixel(x, y)) < 100 ? 1 : 0;
    EXPECT_GT(dark, 5); // the label's text
}

} // namespace

namespace {

TEST_F(CListCtrlExTest, TheViewServesTheSameMessages)
{
    auto* view = new CListViewEx; // deletes itself with its window
    ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 300, 200), &parent, 9));
    EXPECT_EQ(view->m_pListCtrl->GetSafeHwnd(), view->GetSafeHwnd()); // the pointer taken before the window
    CListCtrl& ctrl = view->GetListCtrl();
    ctrl.InsertColumn(0, "A", LVCFMT_LEFT, 50);
    ctrl.InsertColumn(1, "B", LVCFMT_LEFT, 50);
    ctrl.InsertItem(0, "a0");
    ctrl.SetItemText(0, 1, "b0");
    ctrl.SetItemData(0, 5);
    view->SetColumnHideable(1, true);
    view->SetColumnVisible(1, false);
    EXPECT_EQ(ctrl.GetHeaderCtrl()->GetItemCount(), 1);
    EXPECT_EQ(ctrl.GetItemText(0, 1), "b0");
    EXPECT_EQ(ctrl.GetItemData(0), 5u);
    ctrl.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    EXPECT_EQ(ctrl.GetExtendedStyle(), LVS_EX_FULLROWSELECT);
    // The view is gone after this, so neither view nor ctrl may be used any more.
    view->DestroyWindow();
}

} // namespace
