/*
 * Moves values between a dialog's members and its controls, and checks them when saving. A DDX
 * function first prepares its control, which records the control's id in the CDataExchange, then
 * reads or writes it according to m_bSaveAndValidate. A DDV check works on the value already
 * moved, and relies on that recorded id to know which control to blame or limit. So each DDV call
 * must directly follow the DDX call for the same control. Failures end in an exception, which
 * skips the rest of the exchange and leaves later members at their old values.
 */
#include "platform/ui/CDataExchange.h"

#include "platform/ui/CComboBox.h"
#include "platform/ui/CDateTimeCtrl.h"
#include "platform/ui/CListBox.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/MessageBox.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

IMPLEMENT_DYNAMIC(CUserException, CException)

namespace {

// Prepares the control as an edit control, so that a later failure also selects its text. Gives an
// empty string when no window object is found for the handle.
CString Text(CDataExchange* pDX, int nIDC)
{
    CString s;
    if (CWnd* p = CWnd::FromHandle(pDX->PrepareEditCtrl(nIDC)))
        p->GetWindowText(s);
    return s;
}

void SetText(CDataExchange* pDX, int nIDC, const CString& s)
{
    if (CWnd* p = CWnd::FromHandle(pDX->PrepareEditCtrl(nIDC)))
        p->SetWindowText(s);
}

// The message box comes first because Fail then sets the focus, which an open box would otherwise
// hold. It never returns, so callers may treat the code after it as the valid case.
[[noreturn]] void FailWith(CDataExchange* pDX, LPCTSTR lpszMessage)
{
    AfxMessageBox(lpszMessage, MB_ICONEXCLAMATION);
    pDX->Fail();
}

// Whole numbers in the C locale, surrounding blanks allowed.
template <typename T>
void IntText(CDataExchange* pDX, int nIDC, T& value, LPCTSTR lpszFormat)
{
    if (!pDX->m_bSaveAndValidate) {
        CString s;
        s.Format(lpszFormat, value);
        SetText(pDX, nIDC, s);
        return;
    }
    CString s = Text(pDX, nIDC);
    s.Trim();
    // from_chars takes neither leading blanks nor a plus sign, hence the Trim above and the skip
    // below. On an empty string first points at the terminator, so reading it is allowed.
    const char* first = s;
    const char* last = first + s.GetLength();
    if (*first == '+')
        ++first;
    // Parsing into the wider long long lets the range check see values that T can't hold: for a
    // BYTE, "256" parses as 256 and fails against the maximum of 255 instead of wrapping to 0.
    long long v = 0;
    const auto r = std::from_chars(first, last, v);
    const bool isUnsigned = !std::numeric_limits<T>::is_signed;
    // r.ptr must reach the end, or "12x" would pass as 12. The member is assigned only after every
    // check, so bad input leaves it unchanged.
    if (s.IsEmpty() || r.ec != std::errc() || r.ptr != last ||
        v < static_cast<long long>(std::numeric_limits<T>::min()) ||
        v > static_cast<long long>(std::numeric_limits<T>::max()))
        FailWith(pDX, isUnsigned ? "Please enter a positive integer." : "Please enter an integer.");
    value = static_cast<T>(v);
}

template <typename T>
void FloatText(CDataExchange* pDX, int nIDC, T& value, int nDigits)
{
    if (!pDX->m_bSaveAndValidate) {
        CString s;
        // The digit count hides binary noise: a float 0.1 widened to double is 0.10000000149...,
        // which 6 digits show as 0.1.
        s.Format("%.*g", nDigits, static_cast<double>(value));
        SetText(pDX, nIDC, s);
        return;
    }
    CString s = Text(pDX, nIDC);
    s.Trim();
    const char* first = s;
    const char* last = first + s.GetLength();
    if (*first == '+')
        ++first;
    double v = 0;
    const auto r = std::from_chars(first, last, v);
    // from_chars also accepts "inf" and "nan"; isfinite turns them away.
    if (s.IsEmpty() || r.ec != std::errc() || r.ptr != last || !std::isfinite(v))
        FailWith(pDX, "Please enter a number.");
    value = static_cast<T>(v);
}

} // namespace

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd)
{}

HWND CDataExchange::PrepareCtrl(int nIDC)
{
    CWnd* p = m_pDlgWnd != nullptr ? m_pDlgWnd->GetDlgItem(nIDC) : nullptr;
    // Recorded before the null check, and the edit flag is cleared each time, so neither describes
    // an earlier control.
    m_idLastControl = nIDC;
    m_bEditLastControl = FALSE;
    if (p == nullptr) {
        // A control the template lacks: nothing to exchange with.
        throw new CUserException;
    }
    return p->m_hWnd;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC)
{
    // PrepareCtrl clears the edit flag, so it has to be set afterwards.
    HWND h = PrepareCtrl(nIDC);
    m_bEditLastControl = TRUE;
    return h;
}

void CDataExchange::Fail()
{
    if (m_pDlgWnd != nullptr && m_idLastControl != 0) {
        if (CWnd* p = m_pDlgWnd->GetDlgItem(m_idLastControl)) {
            p->SetFocus();
            // Selects the whole text, so that typing replaces the rejected entry.
            if (m_bEditLastControl)
                p->SendMessage(EM_SETSEL, 0, -1);
        }
    }
    throw new CUserException;
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    // The direction doesn't matter here: the first exchange attaches the control and later ones
    // return at once, without changing the last prepared control.
    if (rControl.m_hWnd != nullptr)
        return;
    HWND h = pDX->PrepareCtrl(nIDC);
    // A handle can have one permanent window object, so another one holding it must let go before
    // rControl takes over.
    if (CWnd* pOld = CWnd::FromHandlePermanent(h); pOld != nullptr && pOld != &rControl)
        pOld->Detach();
    rControl.SubclassWindow(h);
}

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    if (pDX->m_bSaveAndValidate)
        value = Text(pDX, nIDC);
    else
        SetText(pDX, nIDC, value);
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value) { IntText(pDX, nIDC, value, "%d"); }
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) { IntText(pDX, nIDC, value, "%u"); }
void DDX_Text(CDataExchange* pDX, int nIDC, long& value) { IntText(pDX, nIDC, value, "%ld"); }
void DDX_Text(CDataExchange* pDX, int nIDC, short& value) { IntText(pDX, nIDC, value, "%hd"); }
void DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value) { IntText(pDX, nIDC, value, "%u"); }
void DDX_Text(CDataExchange* pDX, int nIDC, double& value) { FloatText(pDX, nIDC, value, 15); }
void DDX_Text(CDataExchange* pDX, int nIDC, float& value) { FloatText(pDX, nIDC, value, 6); }

void DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
    CWnd* p = CWnd::FromHandle(pDX->PrepareCtrl(nIDC));
    if (pDX->m_bSaveAndValidate)
        value = static_cast<int>(p->SendMessage(BM_GETCHECK));
    else
        p->SendMessage(BM_SETCHECK, static_cast<WPARAM>(value));
}

// Walks the sibling windows in order and stops at the next WS_GROUP. Other controls in between
// take no index: with radio, label, radio, radio and the last one checked, value becomes 2. On
// loading, -1 matches no index and so unchecks the whole group.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value)
{
    CWnd* pFirst = CWnd::FromHandle(pDX->PrepareCtrl(nIDC));
    if (pDX->m_bSaveAndValidate)
        value = -1;
    int index = 0;
    for (CWnd* p = pFirst; p != nullptr; p = p->GetWindow(GW_HWNDNEXT)) {
        if (p != pFirst && (p->GetStyle() & WS_GROUP))
            break;
        if (!(p->SendMessage(WM_GETDLGCODE) & DLGC_RADIOBUTTON))
            continue;
        if (pDX->m_bSaveAndValidate) {
            if (p->SendMessage(BM_GETCHECK) != 0)
                value = index;
        } else {
            p->SendMessage(BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED);
        }
        ++index;
    }
}

// An index of -1 stands for no selection in both directions.
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    CWnd* p = CWnd::FromHandle(pDX->PrepareCtrl(nIDC));
    if (pDX->m_bSaveAndValidate)
        index = static_cast<int>(p->SendMessage(CB_GETCURSEL));
    else
        p->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(static_cast<INT_PTR>(index)));
}

void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value)
{
    CWnd* p = CWnd::FromHandle(pDX->PrepareCtrl(nIDC));
    if (pDX->m_bSaveAndValidate) {
        // Saving takes the window text for every combo style, so typed text that is not in the
        // list is kept too.
        p->GetWindowText(value);
    } else if ((p->GetStyle() & 0x3) == CBS_DROPDOWNLIST) {
        // A drop-down list has no edit field to write to, so the text can only be chosen among its
        // items; -1 searches from the first one.
        p->SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(static_cast<INT_PTR>(-1)),
                       reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(value)));
    } else {
        p->SetWindowText(value);
    }
}

void DDX_LBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    CWnd* p = CWnd::FromHandle(pDX->PrepareCtrl(nIDC));
    if (pDX->m_bSaveAndValidate)
        index = static_cast<int>(p->SendMessage(LB_GETCURSEL));
    else
        p->SendMessage(LB_SETCURSEL, static_cast<WPARAM>(static_cast<INT_PTR>(index)));
}

void DDX_LBString(CDataExchange* pDX, int nIDC, CString& value)
{
    CWnd* p = CWnd::FromHandle(pDX->PrepareCtrl(nIDC));
    const auto all = static_cast<WPARAM>(static_cast<INT_PTR>(-1));
    if (pDX->m_bSaveAndValidate) {
        const auto i = static_cast<WPARAM>(p->SendMessage(LB_GETCURSEL));
        // Emptied first, so that no selection (a negative index) saves as an empty string.
        value.Empty();
        if (static_cast<INT_PTR>(i) >= 0) {
            const int n = static_cast<int>(p->SendMessage(LB_GETTEXTLEN, i));
            // LB_GETTEXTLEN leaves out the terminator, hence n + 1.
            p->SendMessage(LB_GETTEXT, i, reinterpret_cast<LPARAM>(value.GetBuffer(n + 1)));
            value.ReleaseBuffer();
        }
    } else if (p->SendMessage(LB_SELECTSTRING, all, reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(value))) < 0) {
        // No item matches: clear the selection rather than show an old one that disagrees with the
        // member.
        p->SendMessage(LB_SETCURSEL, all);
    }
}

void DDX_DateTimeCtrl(CDataExchange* pDX, int nIDC, COleDateTime& value)
{
    CWnd* p = CWnd::FromHandle(pDX->PrepareCtrl(nIDC));
    SYSTEMTIME st{};
    if (pDX->m_bSaveAndValidate) {
        // When the control reports no valid time, value keeps what it had. Likewise, an invalid
        // value leaves the control untouched on loading.
        if (p->SendMessage(DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st)) == GDT_VALID)
            value.SetDateTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
    } else if (value.GetStatus() == COleDateTime::valid) {
        st.wYear = static_cast<WORD>(value.GetYear());
        st.wMonth = static_cast<WORD>(value.GetMonth());
        st.wDay = static_cast<WORD>(value.GetDay());
        st.wHour = static_cast<WORD>(value.GetHour());
        st.wMinute = static_cast<WORD>(value.GetMinute());
        st.wSecond = static_cast<WORD>(value.GetSecond());
        p->SendMessage(DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&st));
    }
}

void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars)
{
    if (pDX->m_bSaveAndValidate) {
        if (value.GetLength() > nChars) {
            CString msg;
            msg.Format("Enter no more than %d characters.", nChars);
            FailWith(pDX, msg);
        }
    } else if (pDX->m_idLastControl != 0 && pDX->m_bEditLastControl && pDX->m_pDlgWnd != nullptr) {
        // The prepared control may be an edit or a combo box, and each has its own limit message,
        // so both are sent.
        pDX->m_pDlgWnd->SendDlgItemMessage(pDX->m_idLastControl, EM_LIMITTEXT, static_cast<WPARAM>(nChars), 0);
        pDX->m_pDlgWnd->SendDlgItemMessage(pDX->m_idLastControl, CB_LIMITTEXT, static_cast<WPARAM>(nChars), 0);
    }
}

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal)
{
    // Both bounds are allowed: with 1 to 10, 10 passes and 11 fails. Loading is never checked, so
    // a member out of range still reaches the control.
    if (pDX->m_bSaveAndValidate && (value < minVal || value > maxVal)) {
        CString msg;
        msg.Format("Enter an integer between %d and %d.", minVal, maxVal);
        FailWith(pDX, msg);
    }
}

void DDV_MinMaxDouble(CDataExchange* pDX, const double& value, double minVal, double maxVal)
{
    if (pDX->m_bSaveAndValidate && (value < minVal || value > maxVal)) {
        CString msg;
        msg.Format("Enter a number between %g and %g.", minVal, maxVal);
        FailWith(pDX, msg);
    }
}
