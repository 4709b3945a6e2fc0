// The date and time picker class over QDateTimeEdit.

#include "platform/l10n/LaRuntime.h"
#include "platform/ui/CDateTimeCtrl.h"
#include "platform/ui/impl/KpControlClasses.h"

#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionComplex>

namespace {

// Windows picture strings and Qt's differ only in the am/pm marker.
QString QtFormat(const QString& win)
{
    QString out;
    bool quoted = false;
    for (int i = 0; i < win.size(); ++i) {
        const QChar c = win[i];
        if (c == '\'')
            quoted = !quoted;
        if (!quoted && c == 't') {
            while (i + 1 < win.size() && win[i + 1] == 't')
                ++i;
            out += "AP";
            continue;
        }
        out += c;
    }
    return out;
}

QString DefaultFormat(DWORD style)
{
    if ((style & DTS_TIMEFORMAT) == DTS_TIMEFORMAT)
        return "h:mm:ss AP";
    if (style & DTS_LONGDATEFORMAT)
        return "dddd, MMMM dd, yyyy";
    return "M/d/yyyy";
}

// The program's locale: the language the localization runtime runs in (the desktop's own locale
// when it speaks that language), with the weeks starting on the desktop's first day of the week.
QLocale ProgramLocale()
{
    const QLocale desktop;
    const WORD lang = LaGetCurrentLang();
    const WORD primary = lang & 0x3FF;
    const WORD sub = lang >> 10;
    QLocale program = desktop;
    if (primary == 0x07 && desktop.language() != QLocale::German)
        program = QLocale(QLocale::German, sub == 3   ? QLocale::Austria
                                           : sub == 2 ? QLocale::Switzerland
                                                      : QLocale::Germany);
    else if (primary == 0x09 && desktop.language() != QLocale::English)
        program = QLocale(QLocale::English, sub == 2 ? QLocale::UnitedKingdom : QLocale::UnitedStates);
    return program;
}

Qt::DayOfWeek FirstDayOfWeek()
{
    const QLocale desktop;
    return desktop.language() == QLocale::C ? ProgramLocale().firstDayOfWeek() : desktop.firstDayOfWeek();
}

// The calendar shows the month in the program's language, its weeks starting on the desktop's
// first day of the week.
void FollowProgramLocale(QCalendarWidget* cal)
{
    const QLocale locale = ProgramLocale();
    if (cal->locale() != locale)
        cal->setLocale(locale);
    if (cal->firstDayOfWeek() != FirstDayOfWeek())
        cal->setFirstDayOfWeek(FirstDayOfWeek());
}

// Each time the calendar opens it follows the locale again (the language may have changed).
class KpCalendarFilter : public QObject {
protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show)
            if (auto* cal = qobject_cast<QCalendarWidget*>(o))
                FollowProgramLocale(cal);
        return false;
    }
};

// Pickers give their text the room the Windows control gives it: a one-pixel frame and narrow
// buttons beside the text, where the toolkit style's thick frame and wide buttons would cut the
// text of a picker in a compact pane.
constexpr int kFrame = 1;
constexpr int kUpDownWidth = 8;
constexpr int kDropWidth = 10;

class KpDateTimeStyle : public QProxyStyle {
public:
    QRect subControlRect(ComplexControl cc, const QStyleOptionComplex* opt, SubControl sc,
                         const QWidget* widget) const override
    {
        if (cc != CC_SpinBox && cc != CC_ComboBox)
            return QProxyStyle::subControlRect(cc, opt, sc, widget);
        const auto* box = qstyleoption_cast<const QStyleOptionSpinBox*>(opt);
        int buttons = kUpDownWidth;
        if (cc == CC_ComboBox)
            buttons = kDropWidth; // a date picker's calendar button
        else if (box != nullptr && box->buttonSymbols == QAbstractSpinBox::NoButtons)
            buttons = 0;
        const QRect inside = opt->rect.adjusted(kFrame, kFrame, -kFrame, -kFrame);
        const QRect field = inside.adjusted(0, 0, -buttons, 0);
        const QRect column(field.right() + 1, inside.top(), buttons, inside.height());
        const int upHeight = inside.height() / 2;
        if (cc == CC_ComboBox) {
            switch (sc) {
            case SC_ComboBoxEditField: return field;
            case SC_ComboBoxArrow: return column;
            default: return QProxyStyle::subControlRect(cc, opt, sc, widget);
            }
        }
        switch (sc) {
        case SC_SpinBoxEditField: return field;
        case SC_SpinBoxUp: return buttons == 0 ? QRect() : column.adjusted(0, 0, 0, upHeight - column.height());
        case SC_SpinBoxDown: return buttons == 0 ? QRect() : column.adjusted(0, upHeight, 0, 0);
        default: return QProxyStyle::subControlRect(cc, opt, sc, widget);
        }
    }
};

// The editor, with what the control holds beside what it shows: a time picker's date, which the
// toolkit fixes in a time-only editor, and a date picker's time of day.
class KpDateTimeEdit : public QDateTimeEdit {
public:
    using QDateTimeEdit::QDateTimeEdit;

    QDate m_keptDate; // a time picker's (null until set)
    QTime m_keptTime; // a date picker's (null until set)

    // Opens the drop-down calendar as a press on its button does.
    void OpenCalendar()
    {
        if (!calendarPopup() || isReadOnly())
            return;
        QStyleOptionComboBox option;
        option.initFrom(this);
        option.editable = true;
        option.subControls = QStyle::SC_All;
        const QPoint at =
            style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this).center();
        QMouseEvent press(QEvent::MouseButtonPress, at, mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        mousePressEvent(&press);
    }
};

// F4 and Alt+Down open a date picker's calendar.
bool IsCalendarKey(UINT message, WPARAM vk)
{
    return (message == WM_KEYDOWN && vk == VK_F4) || (message == WM_SYSKEYDOWN && vk == VK_DOWN);
}

bool IsTimePicker(DWORD style) { return (style & DTS_TIMEFORMAT) == DTS_TIMEFORMAT; }

// The date and time the control holds.
QDateTime HeldDateTime(const KpDateTimeEdit* e, DWORD style)
{
    if (IsTimePicker(style))
        return e->m_keptDate.isValid() ? QDateTime(e->m_keptDate, e->time()) : e->dateTime();
    return e->m_keptTime.isValid() ? QDateTime(e->date(), e->m_keptTime) : e->dateTime();
}

class KpDateTimeClassImpl : public KpWindowClass {
public:
    CWnd* NewWrapper() const override { return new CDateTimeCtrl; }
    const char* Name() const override { return "SysDateTimePick32"; }
    bool PaintsThroughMessages(const CWndImpl*) const override { return false; }
    bool OwnsInput(const CWndImpl* p, UINT message, WPARAM wParam) const override
    {
        const auto* e = static_cast<const KpDateTimeEdit*>(p->m_pWidget.data());
        return e != nullptr && e->calendarPopup() && IsCalendarKey(message, wParam);
    }

    QWidget* CreateWidget(DWORD dwStyle, const CString&, QWidget* pParent) override
    {
        auto* e = new KpDateTimeEdit(pParent);
        e->setStyle(KpSharedObject<KpDateTimeStyle>());
        // The text starts a pixel inside the frame and may run up to the buttons, not the line
        // editor's usual two pixels off each side.
        if (auto* text = e->findChild<QLineEdit*>())
            text->setTextMargins(-1, 0, -2, 0);
        e->setDateTimeRange(QDateTime(QDate(1601, 1, 1), QTime(0, 0)),
                            QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59)));
        e->setDisplayFormat(DefaultFormat(dwStyle));
        e->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        const bool time = (dwStyle & DTS_TIMEFORMAT) == DTS_TIMEFORMAT;
        e->setCalendarPopup(!time && !(dwStyle & DTS_UPDOWN));
        if (QCalendarWidget* cal = e->calendarPopup() ? e->calendarWidget() : nullptr) {
            FollowProgramLocale(cal);
            cal->installEventFilter(KpSharedObject<KpCalendarFilter>());
        }
        e->setButtonSymbols(time || (dwStyle & DTS_UPDOWN) ? QAbstractSpinBox::UpDownArrows
                                                           : QAbstractSpinBox::NoButtons);
        e->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        e->setDateTime(QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
        e->setFocusPolicy((dwStyle & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
        return e;
    }

    void Connect(CWndImpl* p) override
    {
        auto* e = static_cast<KpDateTimeEdit*>(p->m_pWidget.data());
        const HWND h = p->Handle();
        QObject::connect(e, &QDateTimeEdit::dateTimeChanged, e, [h, e](const QDateTime& dt) {
            CWndImpl* q = CWndImpl::FromHandle(h);
            if (q == nullptr)
                return;
            NMDATETIMECHANGE n{};
            n.dwFlags = GDT_VALID;
            // A new date keeps the time of day the date picker holds.
            n.st = ToSystemTime(IsTimePicker(q->m_dwStyle) || !e->m_keptTime.isValid()
                                    ? dt
                                    : QDateTime(dt.date(), e->m_keptTime));
            q->NotifyParent(DTN_DATETIMECHANGE, &n.nmhdr);
        });
    }

    static SYSTEMTIME ToSystemTime(const QDateTime& dt)
    {
        SYSTEMTIME st{};
        st.wYear = static_cast<WORD>(dt.date().year());
        st.wMonth = static_cast<WORD>(dt.date().month());
        st.wDayOfWeek = static_cast<WORD>(dt.date().dayOfWeek() % 7);
        st.wDay = static_cast<WORD>(dt.date().day());
        st.wHour = static_cast<WORD>(dt.time().hour());
        st.wMinute = static_cast<WORD>(dt.time().minute());
        st.wSecond = static_cast<WORD>(dt.time().second());
        return st;
    }

    LRESULT Proc(CWndImpl* p, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        auto* e = static_cast<KpDateTimeEdit*>(p->m_pWidget.data());
        switch (message) {
        case DTM_GETSYSTEMTIME:
            if (lParam != 0)
                *reinterpret_cast<SYSTEMTIME*>(lParam) = ToSystemTime(HeldDateTime(e, p->m_dwStyle));
            return GDT_VALID;
        case DTM_SETSYSTEMTIME: {
            if (wParam != GDT_VALID || lParam == 0)
                return FALSE;
            const auto* st = reinterpret_cast<const SYSTEMTIME*>(lParam);
            const QDateTime dt(QDate(st->wYear, st->wMonth, st->wDay), QTime(st->wHour, st->wMinute, st->wSecond));
            if (IsTimePicker(p->m_dwStyle)) {
                // Qt fixes the date of a time-only editor, so only the time goes into it.
                if (!dt.isValid())
                    return FALSE;
                const QSignalBlocker block(e);
                e->m_keptDate = dt.date();
                e->setTime(dt.time());
                return TRUE;
            }
            if (!dt.isValid() || dt < e->minimumDateTime() || dt > e->maximumDateTime())
                return FALSE;
            e->m_keptTime = dt.time();
            // A new time of day on the shown date changes nothing a picker without time fields
            // shows: the editor (which would draw itself again) is left as it is.
            if (dt.date() == e->date() && !(e->displayedSections() & QDateTimeEdit::TimeSections_Mask))
                return TRUE;
            const QSignalBlocker block(e);
            e->setDateTime(dt);
            return TRUE;
        }
        case DTM_SETFORMATA: {
            e->setDisplayFormat(lParam != 0 ? QtFormat(QString::fromUtf8(reinterpret_cast<LPCTSTR>(lParam)))
                                            : DefaultFormat(p->m_dwStyle));
            // A format with time fields shows the time of day the date picker holds.
            const QSignalBlocker block(e);
            if (!IsTimePicker(p->m_dwStyle) && e->m_keptTime.isValid())
                e->setTime(e->m_keptTime);
            return TRUE;
        }
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            if (IsCalendarKey(message, wParam) && e->calendarPopup()) {
                e->OpenCalendar();
                return 0;
            }
            return KpWindowClass::Proc(p, message, wParam, lParam);
        case WM_SETFOCUS: p->NotifyParent(NM_SETFOCUS); return 0;
        case WM_KILLFOCUS: p->NotifyParent(NM_KILLFOCUS); return 0;
        case WM_GETTEXT: return KpCopyText(e->text(), lParam, wParam);
        case WM_GETTEXTLENGTH: return e->text().toUtf8().size();
        case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
        default: return KpWindowClass::Proc(p, message, wParam, lParam);
        }
    }
};

} // namespace

KpWindowClass* KpDateTimeClass()
{
    static KpDateTimeClassImpl cls;
    return &cls;
}
