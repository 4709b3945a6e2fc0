// One look for controls: a combo box's list opens below its field; the date control's calendar
// follows the program's locale and its first day of week; a date or time picker of a compact pane
// shows its whole text.

#include "platform/gdi/CFont.h"
#include "platform/l10n/LaRuntime.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CDateTimeCtrl.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/QtBridge.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QStyleOptionSpinBox>
#include <QTest>

namespace {

// The list is a top-level window of its own while the combo box is a child, so the two can only be
// compared once the field's corners are mapped to global coordinates.
TEST(ControlsLookTest, AComboBoxListOpensBelowItsField)
{
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP, CRect(100, 100, 400, 400), nullptr, 0));
    host.ShowWindow(SW_SHOW);
    CComboBox c;
    // The rectangle's height of 190 makes room for the dropped list, as Win32 combo boxes expect.
    // The field's real bottom is therefore read from the widget further down, not from this
    // rectangle.
    ASSERT_TRUE(c.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(10, 10, 150, 200), &host, 20));
    for (const char* s : {"one", "two", "three", "four"})
        c.AddString(s);
    c.SetCurSel(2); // a styled list would lay the current item over the field
    auto* q = static_cast<QComboBox*>(AfxGetWidget(&c));
    q->showPopup();
    QWidget* popup = q->view()->window();
    ASSERT_TRUE(popup->isVisible());
    const int fieldBottom = q->mapToGlobal(QPoint(0, q->height())).y();
    // One pixel of overlap is allowed, so the list's frame may share the field's bottom line. A
    // list laid over the field would start a whole field height higher and fail.
    EXPECT_GE(popup->geometry().top(), fieldBottom - 1);
    EXPECT_NEAR(popup->geometry().left(), q->mapToGlobal(QPoint(0, 0)).x(), 2);
    q->hidePopup();
    host.DestroyWindow();
}

// A line edit scrolls to keep its cursor in view. With text far wider than the 80-pixel box, a
// cursor at position 0 means the start of the text is showing and not its end.
TEST(ControlsLookTest, AnEditableComboShowsTheStartOfALongEntry)
{
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP, CRect(100, 100, 400, 400), nullptr, 0));
    CComboBox c;
    ASSERT_TRUE(c.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, CRect(10, 10, 90, 200), &host, 20));
    c.AddString("short");
    c.AddString("Thousand Oaks, California, USA");
    auto* q = static_cast<QComboBox*>(AfxGetWidget(&c));
    // A QComboBox has a line edit only while it is editable. This must hold before the pointer is
    // used below.
    ASSERT_NE(nullptr, q->lineEdit());
    c.SetCurSel(1);
    EXPECT_EQ(0, q->lineEdit()->cursorPosition());
    // Setting the text directly is a second way to fill the field, apart from choosing an entry,
    // and it must bring the cursor back to the start as well.
    c.SetWindowText("Another rather long place name, Somewhere");
    EXPECT_EQ(0, q->lineEdit()->cursorPosition());
    host.DestroyWindow();
}

// The field and the drop-down button side by side inside the box, as the box's owner measures
// what its field can show.
TEST(ControlsLookTest, AComboTellsWhereItsFieldAndButtonLie)
{
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP, CRect(100, 100, 400, 400), nullptr, 0));
    // The editable and the list-only box are both measured, as the first has a separate edit field
    // and the second paints its text itself.
    for (DWORD style : {DWORD(CBS_DROPDOWN), DWORD(CBS_DROPDOWNLIST)}) {
        SCOPED_TRACE(style);
        CComboBox c;
        ASSERT_TRUE(c.Create(WS_CHILD | WS_VISIBLE | style, CRect(10, 10, 190, 200), &host, 20));
        CRect client;
        c.GetClientRect(&client);
        COMBOBOXINFO info{};
        // As with other sized Win32 structures, the caller states the size before the call.
        info.cbSize = sizeof info;
        ASSERT_TRUE(c.GetComboBoxInfo(&info));
        const CRect field(info.rcItem), button(info.rcButton);
        // The box is 180 pixels wide, so a field of more than 120 leaves less than 60 for the
        // button and the borders.
        EXPECT_GT(field.Width(), 120);
        EXPECT_GT(button.Width(), 5);
        // A rectangle's right edge lies just outside it, so equal values mean that field and
        // button touch without sharing a pixel column.
        EXPECT_LE(field.right, button.left);
        EXPECT_GE(field.left, 0);
        EXPECT_LE(button.right, client.right);
        EXPECT_GT(field.Height(), 5);
        EXPECT_LE(field.bottom, client.bottom);
        EXPECT_EQ(info.hwndCombo, c.GetSafeHwnd());
        c.DestroyWindow();
    }
    host.DestroyWindow();
}

// Two settings are played against each other: the program's language, taken from the primary
// language in the low ten bits of the language id (0x0407 & 0x3FF gives 0x07), and the desktop's
// locale, which the loop replaces. Month names must follow the first and the start of the week the
// second.
TEST(ControlsLookTest, TheCalendarFollowsTheProgramsLocaleAndFirstDayOfWeek)
{
    // A default-constructed QLocale is a copy of the current default, kept here so that the last
    // lines can put it back for the tests that follow.
    const QLocale saved;
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP, CRect(0, 0, 300, 100), nullptr, 0));
    for (const QLocale& locale :
         {QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::English, QLocale::UnitedStates),
          QLocale(QLocale::Arabic, QLocale::Egypt)}) {
        // The default is changed before the picker is created, so the calendar is built under the
        // locale being tested.
        QLocale::setDefault(locale); // without the language runtime, the desktop's locale
        CDateTimeCtrl d;
        ASSERT_TRUE(d.Create(WS_CHILD | WS_VISIBLE | DTS_SHORTDATEFORMAT, CRect(10, 10, 200, 30), &host, 30));
        auto* e = static_cast<QDateTimeEdit*>(AfxGetWidget(&d));
        QCalendarWidget* cal = e->calendarWidget();
        ASSERT_NE(cal, nullptr);
        // Month names in the program's language; the week as the desktop counts it.
        const QLocale::Language program = (LaGetCurrentLang() & 0x3FF) == 0x07 ? QLocale::German : QLocale::English;
        EXPECT_EQ(cal->locale().language(), program) << locale.name().toStdString();
        // With an English program, only the United States pass gets here and must match in
        // territory too. The German and Arabic passes then check the language alone.
        if (locale.language() == program) {
            EXPECT_EQ(cal->locale(), locale); // the desktop speaks it: its own territory
        }
        // This holds for all three locales, also where the languages differ: the week starts on
        // Monday in Germany, on Sunday in the United States and on Saturday in Egypt.
        EXPECT_EQ(cal->firstDayOfWeek(), locale.firstDayOfWeek()) << locale.name().toStdString();
        d.DestroyWindow();
    }
    QLocale::setDefault(saved);
    host.DestroyWindow();
}

// The dark pixels of a picker's text field: fewer when the field cuts the text off.
int TextInk(QDateTimeEdit* e)
{
    // Only the inner line edit is grabbed, so the arrows and the frame of the picker add nothing
    // to the count.
    const QImage image = e->findChild<QLineEdit*>()->grab().toImage();
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    return ink;
}

// Each picker is created twice, once at the pane's width and once far wider than its text. If the
// narrow one cuts off part of the text, it shows fewer dark pixels than the wide one.
TEST(ControlsLookTest, APickerOfACompactPaneShowsItsWholeText)
{
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP, CRect(0, 0, 600, 100), nullptr, 0));
    host.ShowWindow(SW_SHOW);
    CFont font; // a 10-point dialog's font, 7 x 16 base units
    // A negative height asks for characters 13 pixels high; a positive one would include the
    // internal leading.
    ASSERT_TRUE(font.CreateFont(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "MS Sans Serif"));
    struct Case {
        const char* name;
        DWORD style;
        int width; // of the compact geocentric pane's pickers
        QDateTime shown;
    };
    const Case cases[] = {
        {"time", DTS_TIMEFORMAT | DTS_UPDOWN, 82, QDateTime(QDate(2000, 9, 27), QTime(12, 0, 0))},
        {"long date", DTS_LONGDATEFORMAT, 203, QDateTime(QDate(2000, 9, 27), QTime(0, 0))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDateTimeCtrl narrow;
        CDateTimeCtrl wide;
        ASSERT_TRUE(narrow.Create(WS_CHILD | WS_VISIBLE | c.style, CRect(0, 0, c.width, 22), &host, 40));
        ASSERT_TRUE(wide.Create(WS_CHILD | WS_VISIBLE | c.style, CRect(0, 40, 600, 62), &host, 41));
        // Both pickers get the same font and value, which leaves the width as the only cause of a
        // difference in dark pixels.
        for (CDateTimeCtrl* d : {&narrow, &wide}) {
            d->SetFont(&font);
            static_cast<QDateTimeEdit*>(AfxGetWidget(d))->setDateTime(c.shown);
        }
        auto* e = static_cast<QDateTimeEdit*>(AfxGetWidget(&narrow));
        // On failure the message carries the picker's text, which tells which part of it had to
        // fit.
        EXPECT_EQ(TextInk(e), TextInk(static_cast<QDateTimeEdit*>(AfxGetWidget(&wide)))) << e->text().toStdString();
        // The text field keeps clear of the picker's buttons.
        QStyleOptionSpinBox option;
        // The option is filled by hand because the widget's own method for it is protected.
        // Symbols and frame have to match the widget, or the style would compute the button's
        // place for a different layout.
        option.initFrom(e);
        option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown | QStyle::SC_SpinBoxEditField;
        option.buttonSymbols = e->buttonSymbols();
        option.frame = e->hasFrame();
        const QRect field = e->findChild<QLineEdit*>()->geometry();
        EXPECT_TRUE(e->rect().contains(field));
        // A picker without buttons has no up button to keep clear of, so only the check against
        // its own rectangle applies.
        if (e->buttonSymbols() != QAbstractSpinBox::NoButtons) {
            // QRect::right() is the last column inside the rectangle, so strictly less means that
            // no column is shared with the button.
            EXPECT_LT(field.right(),
                      e->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, e).left());
        }
        narrow.DestroyWindow();
        wide.DestroyWindow();
    }
    host.DestroyWindow();
}

} // namespace

// The button is captured before, during and after it has the focus. Comparing the three images
// pixel by pixel finds the mark without depending on how the style draws the button itself.
TEST(ControlsLookTest, APushButtonWithTheFocusShowsADottedRectangleFourPixelsInsideItsEdge)
{
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP, CRect(0, 0, 300, 100), nullptr, 0));
    host.ShowWindow(SW_SHOW);
    // Qt gives the keyboard focus only to a widget of the active window, so without this the waits
    // below could run out.
    QApplication::setActiveWindow(AfxGetWidget(&host)->window());
    struct Case {
        const char* name;
        DWORD type;
        bool pressed;
    };
    const Case cases[] = {
        {"normal", BS_PUSHBUTTON, false},
        {"default", BS_DEFPUSHBUTTON, false},
        {"pressed", BS_PUSHBUTTON, true},
    };
    constexpr int W = 200, H = 30;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The second button exists to hold the focus while the first one is captured without it.
        CWnd button, other;
        ASSERT_TRUE(button.CreateEx(0, "BUTTON", "OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | c.type,
                                    CRect(10, 10, 10 + W, 10 + H), &host, 1));
        ASSERT_TRUE(other.CreateEx(0, "BUTTON", "Other", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
                                   CRect(10, 60, 90, 90), &host, 2));
        QWidget* w = AfxGetWidget(&button);
        other.SetFocus();
        if (c.pressed)
            button.SendMessage(BM_SETSTATE, TRUE, 0);
        const QImage plain = w->grab().toImage();
        button.SetFocus();
        // The focus may change only after events have run, so the test waits for it before it
        // grabs the image.
        ASSERT_TRUE(QTest::qWaitFor([&] { return w->hasFocus(); }));
        const QImage focused = w->grab().toImage();
        other.SetFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w->hasFocus(); }));
        if (c.pressed) // a button that loses the focus comes up
            button.SendMessage(BM_SETSTATE, TRUE, 0);
        const QImage after = w->grab().toImage();
        // Along the rectangle's top and bottom, every other client pixel is inverted, the others not.
        const double r = focused.devicePixelRatio();
        // Reads the device pixel at the centre of a logical one: at a ratio of 1.5, x = 4 becomes
        // 4.5 * 1.5 = 6.75, hence column 6. The mask drops the alpha byte so that only colours are
        // compared.
        const auto at = [r](const QImage& img, int x, int y) {
            return img.pixel(static_cast<int>((x + 0.5) * r), static_cast<int>((y + 0.5) * r)) & 0xFFFFFFu;
        };
        int inverted = 0, kept = 0, gone = 0;
        for (int y : {4, H - 5})
            for (int x = 4; x <= W - 5; ++x) {
                // Dots fall where x + y is even. Row 4 thus has them at even columns and row 25 at
                // odd ones, like a checkerboard.
                const bool dot = (x + y) % 2 == 0;
                inverted += dot && at(focused, x, y) == (at(plain, x, y) ^ 0xFFFFFFu) ? 1 : 0;
                kept += !dot && at(focused, x, y) == at(plain, x, y) ? 1 : 0;
                gone += at(after, x, y) == at(plain, x, y) ? 1 : 0;
            }
        // Columns 4 to 195 are 192 pixels a row, 384 in both rows. Half are dots, so 192 must be
        // inverted and the other 192 unchanged.
        EXPECT_EQ(inverted, W - 8);
        EXPECT_EQ(kept, W - 8);
        // After the focus has left, all 384 pixels must equal the first image, dots included.
        EXPECT_EQ(gone, 2 * (W - 8)) << "the mark went with the focus";
        button.DestroyWindow();
        other.DestroyWindow();
    }
    host.DestroyWindow();
}
