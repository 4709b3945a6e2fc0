/*
 * Checks the core of the owner-drawn button: binding, check state, drawing in each state, colours,
 * focus, hover and links. Bind creates a real child of a shown host and subclasses it, after which
 * tests either send window messages or call Paint, which runs DrawItem on a memory canvas. Pixel
 * probes and the bounding box of a text colour then tell what was drawn. The host logs click
 * notifications, and a hook collects the addresses the button opens; both are compared as whole
 * lists, so an extra entry fails a test too.
 */
#include "controls/COwnerDrawButton.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiApi.h"
#include "platform/sys/ShellOpen.h"
#include "platform/ui/QtBridge.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <string>
#include <vector>

namespace {

constexpr UINT kButtonId = 10;
constexpr UINT kOtherId = 11;

// Exposes the hover state, which a test cannot steer through the mouse reliably off-screen.
class CTestButton : public COwnerDrawButton {
public:
    void SetHover(BOOL bHover) { m_bHover = bHover; }
    BOOL IsHover() const { return m_bHover; }
    BOOL IsCheckBox() const { return m_bCheckBox; }
};

class CHost : public CWnd {
public:
    std::vector<std::string> log;
    afx_msg void OnClicked() { log.push_back("clicked"); }

protected:
    DECLARE_MESSAGE_MAP()
};

// Just kButtonId is mapped, so a click on a button bound under kOtherId leaves no entry in the
// log.
BEGIN_MESSAGE_MAP(CHost, CWnd)
    ON_BN_CLICKED(kButtonId, OnClicked)
END_MESSAGE_MAP()

// A 32-bit memory canvas that a button draws its item into.
struct Canvas {
    CDC dc;
    CBitmap bmp;
    CBitmap* pOld = nullptr;
    Canvas(int w, int h)
    {
        dc.CreateCompatibleDC(nullptr);
        bmp.CreateBitmap(w, h, 1, 32, nullptr);
        pOld = dc.SelectObject(&bmp);
        // This near-black fill makes pixels that the button left unpainted stand out from its face
        // colour.
        dc.FillSolidRect(0, 0, w, h, RGB(1, 2, 3));
    }
    // bmp is destroyed before dc, so it must be deselected first.
    ~Canvas() { dc.SelectObject(pOld); }
};

class COwnerDrawButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP, CRect(0, 0, 300, 200), nullptr, 0));
        host.ShowWindow(SW_SHOW);
    }
    void TearDown() override
    {
        // The test's hook refers to a local vector that no longer exists at this point.
        SetShellOpenHook({});
        host.DestroyWindow();
    }

    // A control of the given style, then bound to the object as a dialog's data exchange does.
    void Bind(CTestButton& b, DWORD dwStyle, UINT nID = kButtonId, const char* text = "OK")
    {
        CWnd raw;
        // The rows do not overlap: kButtonId takes y 10 to 40 and kOtherId 50 to 80. Both controls
        // are 80 x 30, the size Paint draws.
        ASSERT_TRUE(raw.CreateEx(0, "BUTTON", text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | dwStyle,
                                 CRect(10, 10 + 40 * static_cast<int>(nID - kButtonId), 90,
                                       40 + 40 * static_cast<int>(nID - kButtonId)),
                                 &host, nID));
        // raw gives up the handle here; otherwise its destructor would destroy the window that b
        // takes over.
        const HWND h = raw.Detach();
        ASSERT_TRUE(b.SubclassWindow(h));
    }

    // Draws the button's item in the given state into a fresh canvas.
    static void Paint(CTestButton& b, Canvas& c, UINT state)
    {
        // The state is passed in by hand, so a button can be drawn pressed, focused or disabled
        // without really being so.
        DRAWITEMSTRUCT dis{ODT_BUTTON,        kButtonId,          0, ODA_DRAWENTIRE, state, b.m_hWnd,
                           c.dc.GetSafeHdc(), RECT{0, 0, 80, 30}, 0};
        b.DrawItem(&dis);
    }

    // The bounding box of the caption: pixels in the text colour.
    static CRect TextBox(Canvas& c, COLORREF text)
    {
        // The box starts inside out, so a colour that is not found leaves right at -1 and left
        // greater than right.
        CRect box(1000, 1000, -1, -1);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 80; ++x)
                if (c.dc.GetPixel(x, y) == text) {
                    box.left = std::min<LONG>(box.left, x);
                    box.top = std::min<LONG>(box.top, y);
                    // Right and bottom are exclusive, as in other Windows rectangles: a single
                    // pixel at x = 5 gives left 5 and right 6.
                    box.right = std::max<LONG>(box.right, x + 1);
                    box.bottom = std::max<LONG>(box.bottom, y + 1);
                }
        return box;
    }

    CHost host;
};

} // namespace

TEST_F(COwnerDrawButtonTest, BindingMakesTheControlOwnerDrawnAndKeepsTheDefaultProtocol)
{
    CTestButton def, plain;
    Bind(def, BS_DEFPUSHBUTTON);
    Bind(plain, BS_PUSHBUTTON, kOtherId);
    // BS_OWNERDRAW takes the place of the type bits, so the button has to remember on its own
    // whether it was the default one.
    EXPECT_EQ(def.GetStyle() & BS_TYPEMASK, BS_OWNERDRAW);
    EXPECT_TRUE(def.IsDefaultButton());
    // A dialog asks for this code to find its default button, and the owner-drawn type alone would
    // not tell it.
    EXPECT_NE(def.SendMessage(WM_GETDLGCODE) & DLGC_DEFPUSHBUTTON, 0u);
    EXPECT_NE(plain.SendMessage(WM_GETDLGCODE) & DLGC_UNDEFPUSHBUTTON, 0u);
    EXPECT_FALSE(plain.IsDefaultButton());

    struct Row {
        const char* name;
        DWORD style;
        BOOL defaultAfter;
    };
    // The rows run in order on the same button: the last one expects TRUE because the row before
    // it set the default.
    const Row rows[] = {
        {"push clears", BS_PUSHBUTTON, FALSE},
        {"default sets", BS_DEFPUSHBUTTON, TRUE},
        {"other type leaves", BS_CHECKBOX, TRUE},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        def.SendMessage(BM_SETSTYLE, r.style, TRUE);
        EXPECT_EQ(def.IsDefaultButton(), r.defaultAfter);
        // BM_SETSTYLE must not bring back a system-drawn type, or DrawItem would no longer be
        // asked to paint.
        EXPECT_EQ(def.GetStyle() & BS_TYPEMASK, BS_OWNERDRAW);
    }
}

TEST_F(COwnerDrawButtonTest, CheckStateFollowsClicksAndMessagesOnlyOnCheckBoxes)
{
    CTestButton check, push;
    Bind(check, BS_AUTOCHECKBOX);
    Bind(push, BS_PUSHBUTTON, kOtherId);
    EXPECT_FALSE(push.IsCheckBox());
    ASSERT_TRUE(check.IsCheckBox());
    // A push button ignores the check message and goes on reporting 0.
    push.SendMessage(BM_SETCHECK, 1);
    EXPECT_EQ(push.SendMessage(BM_GETCHECK), 0);
    // 2 is the third state of a Windows check box and counts as checked here; 3 is no valid state
    // and clears the box.
    check.SendMessage(BM_SETCHECK, 2);
    EXPECT_EQ(check.SendMessage(BM_GETCHECK), 1);
    check.SendMessage(BM_SETCHECK, 3);
    EXPECT_EQ(check.GetCheckState(), 0);

    check.SendMessage(BM_CLICK);
    EXPECT_EQ(check.GetCheckState(), 1);
    check.SendMessage(BM_CLICK);
    EXPECT_EQ(check.GetCheckState(), 0);
    // Exactly two entries: the clicks notify the host, while the BM_SETCHECK messages above do
    // not.
    EXPECT_EQ(host.log, (std::vector<std::string>{"clicked", "clicked"}));
}

TEST_F(COwnerDrawButtonTest, EachStateDrawsItsFaceBorderAndCaption)
{
    CTestButton b;
    Bind(b, BS_PUSHBUTTON);
    // Focus and active faces get colours of their own so that a probe can tell which face was
    // used.
    b.SetStateColor(ODB_COLOR_FACE_FOCUS, RGB(0, 200, 0), FALSE);
    b.SetStateColor(ODB_COLOR_FACE_ACTIVE, RGB(200, 200, 0), FALSE);
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    const COLORREF light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    const COLORREF active = RGB(200, 200, 0);
    struct Row {
        const char* name;
        UINT state;
        BOOL hover;
        COLORREF topLeft, bottomRight, middle;
    };
    // A pressed button takes the active face even without hover. Where all three colours are
    // equal, no border was drawn.
    const Row rows[] = {
        {"normal: flat, no border", 0, FALSE, face, face, face},
        {"hot: raised border", 0, TRUE, light, shadow, active},
        {"pressed: sunken border", ODS_SELECTED, FALSE, shadow, light, active},
        {"focused: focus face, no focus rectangle", ODS_FOCUS, FALSE, RGB(0, 200, 0), RGB(0, 200, 0), RGB(0, 200, 0)},
        {"disabled: flat", ODS_DISABLED, FALSE, face, face, face},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        b.SetHover(r.hover);
        Canvas c(80, 30);
        Paint(b, c, r.state);
        EXPECT_EQ(c.dc.GetPixel(0, 0), r.topLeft);
        EXPECT_EQ(c.dc.GetPixel(79, 29), r.bottomRight);
        // The point (3, 3) lies inside the border but well away from the centred caption, so it
        // shows the bare face.
        EXPECT_EQ(c.dc.GetPixel(3, 3), r.middle);
    }
    b.SetHover(FALSE);
}

TEST_F(COwnerDrawButtonTest, CaptionMovesWhenPressedAndIsEngravedWhenDisabled)
{
    CTestButton b;
    Bind(b, BS_PUSHBUTTON);
    Canvas normal(80, 30), pressed(80, 30), disabled(80, 30);
    Paint(b, normal, 0);
    Paint(b, pressed, ODS_SELECTED);
    Paint(b, disabled, ODS_DISABLED);
    const CRect text = TextBox(normal, ::GetSysColor(COLOR_BTNTEXT));
    // An empty box would have left 1000 and right -1, so this makes sure a caption was found
    // before boxes are compared.
    ASSERT_LT(text.left, text.right);
    CRect moved = TextBox(pressed, ::GetSysColor(COLOR_BTNTEXT));
    EXPECT_EQ(moved, CRect(text.left + 1, text.top + 1, text.right + 1, text.bottom + 1));
    // Highlight one pixel right and down, then shadow in place.
    EXPECT_EQ(TextBox(disabled, ::GetSysColor(COLOR_BTNSHADOW)), text);
    // Just the right and bottom edges are compared, since the shadow text drawn afterwards can
    // cover highlight pixels at the left and top.
    const CRect lightBox = TextBox(disabled, ::GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(lightBox.right, text.right + 1);
    EXPECT_EQ(lightBox.bottom, text.bottom + 1);
    // A right edge of -1 means that no pixel has the normal text colour.
    EXPECT_EQ(TextBox(disabled, ::GetSysColor(COLOR_BTNTEXT)).right, -1);
}

TEST_F(COwnerDrawButtonTest, CheckBoxDrawsPressedWhileCheckedWithoutMovingItsCaption)
{
    CTestButton b;
    Bind(b, BS_AUTOCHECKBOX);
    Canvas off(80, 30), on(80, 30);
    Paint(b, off, 0);
    // The check state alone gives the sunken look: both paints pass item state 0.
    b.SetCheckState(1, FALSE);
    Paint(b, on, 0);
    EXPECT_EQ(off.dc.GetPixel(0, 0), ::GetSysColor(COLOR_BTNFACE));
    // The shadow colour at the top left is the mark of a sunken border.
    EXPECT_EQ(on.dc.GetPixel(0, 0), ::GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(TextBox(on, ::GetSysColor(COLOR_BTNTEXT)), TextBox(off, ::GetSysColor(COLOR_BTNTEXT)));
}

TEST_F(COwnerDrawButtonTest, ThreeDimensionalLookFramesTheDefaultButtonAndDrawsTheFocusRectangle)
{
    CTestButton b;
    Bind(b, BS_DEFPUSHBUTTON);
    // The flat look is the one drawn without this call, and it has neither the black frame nor a
    // focus rectangle.
    b.SetFlatLook(FALSE, FALSE);
    Canvas c(80, 30), pressed(80, 30);
    Paint(b, c, ODS_FOCUS);
    EXPECT_EQ(c.dc.GetPixel(0, 0), RGB(0, 0, 0));                      // black frame
    EXPECT_EQ(c.dc.GetPixel(1, 1), ::GetSysColor(COLOR_BTNHIGHLIGHT)); // the 3-D edge inside it
    EXPECT_EQ(c.dc.GetPixel(78, 28), ::GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(c.dc.GetPixel(77, 27), ::GetSysColor(COLOR_BTNSHADOW));
    EXPECT_NE(c.dc.GetPixel(4, 10), ::GetSysColor(COLOR_BTNFACE)); // focus rectangle, 4 in
    Paint(b, pressed, ODS_SELECTED);
    // When pressed, the top-left and bottom-right edges are both in the shadow colour, so the
    // raised effect is gone.
    EXPECT_EQ(pressed.dc.GetPixel(1, 1), ::GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(pressed.dc.GetPixel(78, 28), ::GetSysColor(COLOR_BTNSHADOW));
}

TEST_F(COwnerDrawButtonTest, ShiftStateColorKeepsTheHue)
{
    // The button has no window in this test, so each call passes FALSE as its last argument.
    CTestButton b;
    struct Row {
        const char* name;
        COLORREF from;
        short shift;
        DWORD result;
        COLORREF to;
    };
    // The same amount goes to all three channels, cut to what the tightest one allows. Red 230 can
    // rise by 25, so 40 becomes 25 and 100 turns into 125; red 30 can fall by 30, so -50 becomes
    // -30 and 200 turns into 170.
    const Row rows[] = {
        {"lighter, stopped by red", RGB(230, 100, 0), 40, ODB_SUCCESS, RGB(255, 125, 25)},
        {"darker, stopped by red", RGB(30, 200, 100), -50, ODB_SUCCESS, RGB(0, 170, 70)},
        {"shift too large", RGB(1, 2, 3), 256, ODB_ERR_SHADE, RGB(1, 2, 3)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        b.SetStateColor(0, r.from, FALSE);
        // A shift of 256 is refused and must leave the stored colour as it was.
        EXPECT_EQ(b.ShiftStateColor(0, r.shift, FALSE), r.result);
        COLORREF got = 0;
        b.GetStateColor(0, &got);
        EXPECT_EQ(got, r.to);
    }
    // Colour indexes run from 0 to 5, so 6 is refused and 5, set below, is the last that works.
    EXPECT_EQ(b.ShiftStateColor(6, 1, FALSE), ODB_ERR_INDEX);
    EXPECT_EQ(b.SetStateColor(6, 0, FALSE), ODB_ERR_INDEX);
    EXPECT_EQ(b.SetStateColor(5, RGB(9, 9, 9), FALSE), ODB_SUCCESS);
    COLORREF five = 0;
    EXPECT_EQ(b.GetStateColor(5, &five), ODB_SUCCESS);
    EXPECT_EQ(five, RGB(9, 9, 9));
}

TEST_F(COwnerDrawButtonTest, DisablingMovesTheFocusOnlyWhenTheButtonHadIt)
{
    CTestButton first, second;
    Bind(first, BS_PUSHBUTTON);
    Bind(second, BS_PUSHBUTTON, kOtherId);
    // The focus starts on the other button, so disabling the first one must not move it.
    second.SetFocus();
    ASSERT_EQ(CWnd::GetFocus()->GetSafeHwnd(), second.m_hWnd);
    first.EnableWindow(FALSE);
    EXPECT_EQ(CWnd::GetFocus()->GetSafeHwnd(), second.m_hWnd); // another control keeps it
    first.EnableWindow(TRUE);
    first.SetFocus();
    // Set by hand so that the last check can show that disabling also ends the hover state.
    first.SetHover(TRUE);
    first.EnableWindow(FALSE);
    EXPECT_EQ(CWnd::GetFocus()->GetSafeHwnd(), second.m_hWnd); // the next tab item takes it
    EXPECT_FALSE(first.IsHover());
}

TEST_F(COwnerDrawButtonTest, HoverEndsOnLeaveCancelAndDeactivation)
{
    CTestButton b;
    Bind(b, BS_PUSHBUTTON);
    for (UINT message : {WM_MOUSELEAVE, WM_CANCELMODE, WM_KILLFOCUS}) {
        SCOPED_TRACE(message);
        b.SetHover(TRUE);
        b.SendMessage(message);
        EXPECT_FALSE(b.IsHover());
    }
    b.SetHover(TRUE);
    // Sent apart from the loop because it needs WA_INACTIVE in wParam.
    b.SendMessage(WM_ACTIVATE, WA_INACTIVE);
    EXPECT_FALSE(b.IsHover());
    // A move with the left button held does not make a cold button hot; a plain move does, and a
    // held button then keeps it hot.
    b.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, static_cast<LPARAM>(5 | (5 << 16)));
    EXPECT_FALSE(b.IsHover());
    b.SendMessage(WM_MOUSEMOVE, 0, static_cast<LPARAM>(5 | (5 << 16)));
    EXPECT_TRUE(b.IsHover());
    b.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, static_cast<LPARAM>(6 | (5 << 16)));
    EXPECT_TRUE(b.IsHover());
    // Ends the hover first, so that the 3-D check below starts from a cold button.
    b.SendMessage(WM_MOUSELEAVE);
    b.SetFlatLook(FALSE, FALSE);
    b.SendMessage(WM_MOUSEMOVE, 0, static_cast<LPARAM>(5 | (5 << 16)));
    EXPECT_FALSE(b.IsHover()); // never hot in the 3-D look
}

TEST_F(COwnerDrawButtonTest, LinkIsCutToItsBufferAndOpenedThroughTheSafeOpener)
{
    CTestButton b;
    Bind(b, BS_PUSHBUTTON);
    std::vector<std::string> opened;
    SetShellOpenHook([&opened](const std::string& a) { opened.push_back(a); });
    const std::string longLink = "https://example.org/" + std::string(400, 'a');
    b.SetLink(longLink.c_str());
    // The link has 20 + 400 = 420 characters and is cut to 259, which with the closing zero makes
    // 260.
    EXPECT_EQ(std::string(b.GetLink()), longLink.substr(0, 259));
    b.SetLink("https://example.org/page");
    b.SendMessage(BM_CLICK);
    // A file address is kept as the link, but the click must not open it: the hook's list below
    // holds just the web page.
    b.SetLink("file:///etc/passwd");
    b.SendMessage(BM_CLICK);
    // Null clears the link and reads back as an empty string, not as a null pointer.
    b.SetLink(nullptr);
    EXPECT_STREQ(b.GetLink(), "");
    b.SendMessage(BM_CLICK);
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/page"}));
    // The host hears of all three clicks, whether or not the link was opened.
    EXPECT_EQ(host.log.size(), 3u);
}
