/*
 * Drives a report-style list control and its header with simulated mouse and key input, and checks
 * the outcome through the Win32-style calls or through pixels grabbed from the Qt widget. The
 * fixture opens a parent window for each test, and Fill puts a three-column list into it. What the
 * list has to ask or tell goes to the parent's OnNotify, which answers with texts and row colours
 * and keeps a log. Two derived lists take over painting and key handling themselves.
 */
#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiApi.h"
#include "platform/ui/CHeaderCtrl.h"
#include "platform/ui/CListCtrl.h"
#include "platform/ui/QtBridge.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <QWidget>

#include <map>
#include <string>
#include <vector>

namespace {

// A parent that answers text callbacks, colours rows through custom draw and logs notifications.
class CListHost : public CWnd {
public:
    std::vector<std::string> log;
    // While this is empty the parent asks for no drawing stages per item, so it has to be filled
    // before the list is painted.
    std::map<int, COLORREF> rowColours; // item -> text background
    // A member and not a local, because the list reads the text through pszText after OnNotify has
    // returned. The next request overwrites it.
    char buffer[64] = "";

    // The structures behind lParam all begin with an NMHDR, so the code is read first and then
    // decides the full type. TRUE marks the notification as handled; for custom draw the answer
    // itself goes through pResult.
    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) override
    {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        if (hdr->code == LVN_GETDISPINFOA) {
            auto* info = reinterpret_cast<NMLVDISPINFO*>(lParam);
            snprintf(buffer, sizeof(buffer), "cb%d.%d", info->item.iItem, info->item.iSubItem);
            info->item.pszText = buffer;
            return TRUE;
        }
        if (hdr->code == LVN_COLUMNCLICK) {
            log.push_back("column " + std::to_string(reinterpret_cast<NMLISTVIEW*>(lParam)->iSubItem));
            return TRUE;
        }
        if (hdr->code == NM_CUSTOMDRAW) {
            auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(lParam);
            // Custom draw runs in stages. Unless the answer for the whole control is
            // CDRF_NOTIFYITEMDRAW, the stage for the single rows does not come and no colour could
            // be set.
            if (cd->nmcd.dwDrawStage == CDDS_PREPAINT)
                *pResult = rowColours.empty() ? CDRF_DODEFAULT : CDRF_NOTIFYITEMDRAW;
            else if (cd->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
                // In this stage dwItemSpec is the row's index. Rows without an entry keep the
                // colour the list proposes.
                const auto it = rowColours.find(static_cast<int>(cd->nmcd.dwItemSpec));
                if (it != rowColours.end())
                    cd->clrTextBk = it->second;
                *pResult = CDRF_DODEFAULT;
            }
            return TRUE;
        }
        // Logged but not claimed as handled, so FALSE is returned as for unknown codes.
        if (hdr->code == LVN_ITEMCHANGED)
            log.push_back("changed " + std::to_string(reinterpret_cast<NMLISTVIEW*>(lParam)->iItem));
        return FALSE;
    }
};

// A list that paints its rows itself and records the requests.
class COwnerList : public CListCtrl {
public:
    std::vector<UINT> types;
    void DrawItem(LPDRAWITEMSTRUCT p) override
    {
        types.push_back(p->CtlType);
        // Row 1 is blue and the others green, so a pixel tells whether the right itemID came with
        // the rectangle.
        CDC::FromHandle(p->hDC)->FillSolidRect(&p->rcItem, p->itemID == 1 ? RGB(0, 0, 255) : RGB(0, 200, 0));
    }
};

// A list is a local of the test body, so it is gone before TearDown destroys the parent.
class ListViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP, CRect(0, 0, 400, 300), nullptr, 0));
        host.ShowWindow(SW_SHOW);
    }
    void TearDown() override { host.DestroyWindow(); }

    // The column widths fix the x positions used in the tests: column 0 covers 0 to 99, column 1
    // covers 100 to 159 and column 2 covers 160 to 239. Item i reads "Star i", has i % 3 in column
    // 1 and carries 100 + i as its data. Column 2 stays empty, so whatever shows there comes from
    // the test itself.
    void Fill(CListCtrl& list, DWORD style, int nItems)
    {
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | style, CRect(0, 0, 380, 280), &host, 50));
        list.InsertColumn(0, "Name", LVCFMT_LEFT, 100);
        list.InsertColumn(1, "Mag", LVCFMT_RIGHT, 60);
        list.InsertColumn(2, "Type", LVCFMT_LEFT, 80);
        for (int i = 0; i < nItems; ++i) {
            list.InsertItem(i, ("Star " + std::to_string(i)).c_str());
            list.SetItemText(i, 1, std::to_string(i % 3).c_str());
            list.SetItemData(i, static_cast<DWORD_PTR>(100 + i));
        }
    }

    // Grabbing renders the widget at once, so no paint event has to be waited for. QRgb and
    // COLORREF keep red and blue in opposite places, hence the rebuild from the three parts.
    static COLORREF Pixel(CWnd& w, int x, int y)
    {
        const QRgb c = AfxGetWidget(&w)->grab().toImage().pixel(x, y);
        return RGB(qRed(c), qGreen(c), qBlue(c));
    }

    CListHost host;
};

TEST_F(ListViewTest, CallbackTextsAreAskedFromTheParentWhenShownOrRead)
{
    CListCtrl list;
    Fill(list, 0, 2);
    LVITEM it{};
    it.mask = LVIF_TEXT;
    it.iItem = 1;
    it.iSubItem = 2;
    // A marker in place of a text: the list stores nothing for this cell and asks the parent each
    // time, which answers "cb1.2" for item 1, column 2.
    it.pszText = LPSTR_TEXTCALLBACK;
    ASSERT_TRUE(list.SetItem(&it));
    EXPECT_EQ(list.GetItemText(1, 2), "cb1.2");
    EXPECT_EQ(list.GetItemText(1, 0), "Star 1");
    // The painted row shows the parent's answer: some dark text pixels in the callback cell.
    const QImage shown = AfxGetWidget(&list)->grab().toImage();
    RECT rc{};
    ASSERT_TRUE(list.GetSubItemRect(1, 2, LVIR_BOUNDS, *reinterpret_cast<CRect*>(&rc)));
    // Fill left this cell empty, so dark pixels can only come from the callback text. A small
    // minimum keeps the test independent of the font's exact shapes.
    int dark = 0;
    for (int x = rc.left; x < rc.right; ++x)
        for (int y = rc.top; y < rc.bottom; ++y)
            dark += qGray(shown.pixel(x, y)) < 100 ? 1 : 0;
    EXPECT_GT(dark, 5);
}

TEST_F(ListViewTest, HeaderIsAWindowOfItsOwnThatOrdersAndMeasuresTheColumns)
{
    CListCtrl list;
    Fill(list, 0, 1);
    CHeaderCtrl* header = list.GetHeaderCtrl();
    ASSERT_NE(header, nullptr);
    EXPECT_NE(header->m_hWnd, list.m_hWnd);
    EXPECT_EQ(header->GetItemCount(), 3);
    CRect rc;
    ASSERT_TRUE(header->GetItemRect(1, &rc));
    EXPECT_EQ(rc.left, 100);
    EXPECT_EQ(rc.Width(), 60);
    // The array lists column indexes from left to right. Column 2 comes first with its width of
    // 80, so column 0 then starts at x = 80.
    int order[3] = {2, 0, 1};
    ASSERT_TRUE(list.SetColumnOrderArray(3, order));
    EXPECT_EQ(header->OrderToIndex(0), 2);
    ASSERT_TRUE(header->GetItemRect(0, &rc));
    EXPECT_EQ(rc.left, 80);
    // A column inserted with LVCF_ORDER goes to that display position.
    LVCOLUMN c{};
    c.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_ORDER;
    c.pszText = const_cast<LPSTR>("First");
    c.cx = 30;
    c.iOrder = 0;
    // The returned index, 3, is the column's number and not its place. It is shown first and
    // pushes the others on, from 2, 0, 1 to 3, 2, 0, 1.
    EXPECT_EQ(list.InsertColumn(3, &c), 3);
    int got[4] = {};
    ASSERT_TRUE(list.GetColumnOrderArray(got, 4));
    EXPECT_EQ(std::vector<int>(got, got + 4), (std::vector<int>{3, 2, 0, 1}));
    HDITEM h{};
    h.mask = HDI_FORMAT;
    // Reordering leaves the indexes alone: 1 is still the right-aligned "Mag" column. The mask
    // drops the other format bits.
    ASSERT_TRUE(header->GetItem(1, &h));
    EXPECT_EQ(h.fmt & HDF_JUSTIFYMASK, HDF_RIGHT);
}

TEST_F(ListViewTest, HeaderClickAndDragReachTheParentAndTheOrder)
{
    CListCtrl list;
    Fill(list, 0, 1);
    QWidget* hw = AfxGetWidget(list.GetHeaderCtrl());
    // x = 130 falls into column 1. Only the last log entry is compared, as filling the list may
    // have logged changes before.
    QTest::mouseClick(hw, Qt::LeftButton, Qt::NoModifier, QPoint(130, 5));
    EXPECT_EQ(host.log.back(), "column 1");
    // Without LVS_EX_HEADERDRAGDROP a drag moves nothing.
    const auto drag = [&](QPoint from, QPoint to) {
        QTest::mousePress(hw, Qt::LeftButton, Qt::NoModifier, from);
        // The stop halfway makes the header see movement with the button held, and not just a
        // press and a release.
        QTest::mouseMove(hw, (from + to) / 2);
        QTest::mouseMove(hw, to);
        QTest::mouseRelease(hw, Qt::LeftButton, Qt::NoModifier, to);
    };
    // Grabs column 2 at x = 200 and drops it in the left part of column 0. The same drag is
    // repeated once the style is set, and then puts column 2 in front.
    drag(QPoint(200, 5), QPoint(10, 5));
    int order[3] = {};
    list.GetColumnOrderArray(order, 3);
    EXPECT_EQ(std::vector<int>(order, order + 3), (std::vector<int>{0, 1, 2}));
    list.SetExtendedStyle(LVS_EX_HEADERDRAGDROP);
    drag(QPoint(200, 5), QPoint(10, 5));
    list.GetColumnOrderArray(order, 3);
    EXPECT_EQ(std::vector<int>(order, order + 3), (std::vector<int>{2, 0, 1}));
}

TEST_F(ListViewTest, HitTestReportsThePartOfTheItem)
{
    CListCtrl list;
    Fill(list, 0, 3);
    // Set before anything is measured, because the check box moves the label to the right.
    list.SetExtendedStyle(LVS_EX_CHECKBOXES);
    CRect row, label, icon;
    ASSERT_TRUE(list.GetSubItemRect(1, 0, LVIR_BOUNDS, row));
    EXPECT_EQ(row.Width(), 240); // column 0's bounds are the whole row
    ASSERT_TRUE(list.GetSubItemRect(1, 0, LVIR_LABEL, label));
    ASSERT_TRUE(list.GetSubItemRect(1, 0, LVIR_ICON, icon));
    EXPECT_GT(label.left, row.left); // the check box comes first
    // The points are taken from the measured rectangles of item 1. Three rows end well above y =
    // 250. x = 130 is in column 1, which counts as no hit while the list has no full-row
    // selection.
    struct Case {
        const char* name;
        CPoint pt;
        UINT flags;
        int item;
    } cases[] = {
        {"check box", CPoint(row.left + 6, row.top + 8), LVHT_ONITEMSTATEICON, 1},
        {"label", CPoint(label.left + 10, row.top + 8), LVHT_ONITEMLABEL, 1},
        {"below the items", CPoint(20, 250), LVHT_NOWHERE, -1},
        {"other column without full row", CPoint(130, row.top + 8), LVHT_NOWHERE, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UINT flags = 0;
        EXPECT_EQ(list.HitTest(c.pt, &flags), c.item);
        EXPECT_EQ(flags, c.flags);
    }
    // A click on the check box toggles it without selecting; the space bar toggles the focused item.
    EXPECT_FALSE(list.GetCheck(1));
    QTest::mouseClick(AfxGetWidget(&list), Qt::LeftButton, Qt::NoModifier, QPoint(row.left + 6, row.top + 8));
    EXPECT_TRUE(list.GetCheck(1));
    EXPECT_EQ(list.GetSelectedCount(), 0u);
}

TEST_F(ListViewTest, RowsAreTheFontsCellAndOnePixelApart)
{
    CListCtrl list;
    Fill(list, 0, 5);
    CFont font;
    // A negative height asks for a character height without the internal leading, so the cell is
    // taller than 11 by an amount that is measured below and not assumed.
    ASSERT_TRUE(font.CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "MS Sans Serif"));
    list.SetFont(&font);
    TEXTMETRIC tm{};
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CFont* pOld = dc.SelectObject(&font);
    dc.GetTextMetrics(&tm);
    // The font leaves the context before it is destroyed at the end of the test.
    dc.SelectObject(pOld);
    CRect r0, r1;
    list.GetItemRect(0, &r0, LVIR_BOUNDS);
    list.GetItemRect(1, &r1, LVIR_BOUNDS);
    // A cell 13 pixels high, for example, puts the rows 14 pixels apart.
    EXPECT_EQ(r1.top - r0.top, tm.tmHeight + 1);
    // The font was declared after the list and is destroyed before it, so the window has to go
    // first, while its font still exists.
    list.DestroyWindow();
}

TEST_F(ListViewTest, MouseAndKeysSelectLikeTheListView)
{
    CListCtrl list;
    Fill(list, WS_TABSTOP, 30);
    QWidget* w = AfxGetWidget(&list);
    CRect r0, r3;
    list.GetItemRect(0, &r0, LVIR_BOUNDS);
    list.GetItemRect(3, &r3, LVIR_BOUNDS);
    // This click sets the anchor. Shift and click on row 3 selects rows 0 to 3, four in all; Ctrl
    // and click takes row 0 out again, which leaves three, beginning with row 1.
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(20, r0.top + 5));
    QTest::mouseClick(w, Qt::LeftButton, Qt::ShiftModifier, QPoint(20, r3.top + 5));
    EXPECT_EQ(list.GetSelectedCount(), 4u);
    QTest::mouseClick(w, Qt::LeftButton, Qt::ControlModifier, QPoint(20, r0.top + 5));
    EXPECT_EQ(list.GetSelectedCount(), 3u);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 1);
    // A plain key drops the earlier selection: End leaves only the last of the 30 rows, index 29.
    QTest::keyClick(w, Qt::Key_End);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 29);
    EXPECT_EQ(list.GetSelectedCount(), 1u);
    EXPECT_GT(list.GetTopIndex(), 0); // scrolled to show it
    QTest::keyClick(w, Qt::Key_Up);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), 28);
}

TEST_F(ListViewTest, FindSortMeasureAndHotItem)
{
    CListCtrl list;
    Fill(list, 0, 5);
    LVFINDINFO f{};
    f.flags = LVFI_PARAM;
    f.lParam = 101;
    // The search starts after item 1, which is the one that carries 101, so it is found only when
    // the search may wrap round to the start.
    EXPECT_EQ(list.FindItem(&f, 1), -1);
    f.flags |= LVFI_WRAP;
    EXPECT_EQ(list.FindItem(&f, 1), 1);
    f.flags = LVFI_STRING;
    // Written in small letters on purpose: the text "Star 3" is matched without regard to case.
    f.psz = "star 3";
    EXPECT_EQ(list.FindItem(&f), 3);
    // Stable: equal keys keep their order.
    list.SortItems([](LPARAM a, LPARAM b, LPARAM) { return static_cast<int>((a % 2) - (b % 2)); }, 0);
    std::vector<DWORD_PTR> data;
    for (int i = 0; i < 5; ++i)
        data.push_back(list.GetItemData(i));
    // The comparison is given the items' data, 100 to 104. It puts even before odd and calls two
    // of a kind equal, so 100, 102, 104 and then 101, 103 must keep the order they were inserted
    // in.
    EXPECT_EQ(data, (std::vector<DWORD_PTR>{100, 102, 104, 101, 103}));
    EXPECT_GT(list.GetStringWidth("Wide text"), list.GetStringWidth("i"));
    EXPECT_EQ(list.GetStringWidth(""), 0);
    EXPECT_EQ(list.GetHotItem(), -1);
}

TEST_F(ListViewTest, CustomDrawColoursTheRowsItIsAskedFor)
{
    CListCtrl list;
    // Filled before the list exists, so that its first painting already asks for the rows.
    host.rowColours[1] = RGB(255, 0, 0);
    Fill(list, 0, 3);
    CRect r1, r2;
    list.GetItemRect(1, &r1, LVIR_BOUNDS);
    list.GetItemRect(2, &r2, LVIR_BOUNDS);
    // x = 200 lies in the empty column 2, two pixels below the row's top, so the pixel is
    // background and not part of a letter.
    EXPECT_EQ(Pixel(list, 200, r1.top + 2), RGB(255, 0, 0));
    EXPECT_EQ(Pixel(list, 200, r2.top + 2), RGB(255, 255, 255));
}

TEST_F(ListViewTest, OwnerDrawnListsPaintThroughDrawItem)
{
    COwnerList list;
    Fill(list, LVS_OWNERDRAWFIXED, 3);
    CRect r1;
    list.GetItemRect(1, &r1, LVIR_BOUNDS);
    EXPECT_EQ(Pixel(list, 50, r1.top + 3), RGB(0, 0, 255));
    // The grab in Pixel above made the list paint, which is what filled the record.
    ASSERT_FALSE(list.types.empty());
    EXPECT_EQ(list.types.front(), static_cast<UINT>(ODT_LISTVIEW));
    // The owner-drawn list reports the whole row, without its parts.
    UINT flags = 0;
    // x = 150 is in column 1, where an ordinary list without full-row selection reports no hit.
    EXPECT_EQ(list.HitTest(CPoint(150, r1.top + 3), &flags), 1);
    EXPECT_EQ(flags, LVHT_ONITEM);
}

// The main keyboard's plus is no numeric-pad plus.
class CKeyList : public CListCtrl {
public:
    std::vector<UINT> keys;
    // Only records the key and does not pass it on to the base class.
    afx_msg void OnKeyDown(UINT nChar, UINT, UINT) { keys.push_back(nChar); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CKeyList, CListCtrl)
    ON_WM_KEYDOWN()
END_MESSAGE_MAP()

TEST_F(ListViewTest, MainKeyboardPlusIsNotTheNumericPadPlus)
{
    CKeyList list;
    Fill(list, WS_TABSTOP, 1);
    QTest::keyClick(AfxGetWidget(&list), Qt::Key_Plus);
    QTest::keyClick(AfxGetWidget(&list), Qt::Key_Plus, Qt::KeypadModifier);
    // Qt names both keys Key_Plus; only the keypad modifier tells them apart, and the virtual key
    // code has to keep that difference.
    EXPECT_EQ(list.keys, (std::vector<UINT>{VK_OEM_PLUS, VK_ADD}));
}

} // namespace
