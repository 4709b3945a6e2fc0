/*
 * Turns the macro lines between BEGIN_MESSAGE_MAP and END_MESSAGE_MAP into a static table that a
 * dispatcher can search without knowing the class. DECLARE_MESSAGE_MAP adds two functions to a
 * class: a static one that owns the table and a virtual one that returns the table of the object's
 * most derived map. Each entry macro fills one row with the keys to match and a captureless
 * lambda, whose body casts the target, unpacks wParam, lParam and pExtra, and passes the handler's
 * result through CallHandler. The tables are local statics linked by function pointers, so they
 * don't depend on the order in which source files are initialised.
 */
#pragma once

/// Message maps: per-class tables of handler entries in declared order, each table chained to its
/// base class's table. An entry holds the message (or WM_COMMAND / WM_NOTIFY with a control code
/// and an id range) and a small thunk that unpacks the parameters and calls the handler of the
/// class that declared the map. Handler signatures are the framework's usual ones.

#include "platform/core/CRect.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/ui/WinUser.h"

#include <type_traits>

// Forward declarations are enough here because the macros only expand inside a map. At that point
// the class owning the map must be complete, and so its bases are too; any other type a handler
// takes by pointer can stay incomplete.
class CCmdTarget;
class CCmdUI;
class CDC;
class CWnd;
class CMenu;
class CScrollBar;

/// The thunk of an entry. pExtra carries the CCmdUI of an update, the result pointer of a
/// notification or the control-colour kind.
using AFX_PMSG = LRESULT (*)(CCmdTarget* pTarget, WPARAM wParam, LPARAM lParam, void* pExtra);

/// CN_ codes of the command entries.
constexpr UINT CN_COMMAND = 0;
// Lies outside the 16-bit range of the control codes that WM_COMMAND carries in the high word of
// wParam, so an update entry can't be mistaken for a control notification. A WM_NOTIFY code of -1
// casts to the same number, but nMessage keeps the two apart.
constexpr UINT CN_UPDATE_COMMAND_UI = 0xFFFFFFFFu;

/// Entry flags: the thunk's result says whether the entry handled the command or notification.
constexpr UINT AFX_ENTRY_EX = 0x1;

// One row of a map. The macros fill it by position, so reordering or inserting a field means
// changing every macro that writes a braced row.
struct AFX_MSGMAP_ENTRY {
    UINT nMessage;
    // CN_ code, control code or notification code, depending on nMessage; 0 in plain window
    // message rows.
    UINT nCode;
    // First id of an inclusive range. A single-id macro writes the same id here and in nLastID,
    // while window message and reflected rows leave both 0.
    UINT nID;
    UINT nLastID;
    // Either 0 or AFX_ENTRY_EX. Without the flag, the thunk's result doesn't tell whether the
    // entry handled the command.
    UINT nFlags;
    AFX_PMSG pfn;
};

// One link in the chain of maps. It stores no row count, so a scan of lpEntries has to stop at the
// closing row that END_MESSAGE_MAP adds.
struct AFX_MSGMAP {
    // A function instead of a pointer to the base map: the base table is built when first asked
    // for, so a derived map can refer to it before it exists.
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

namespace kp_ui {
/// Turns a handler's result (void, BOOL, int, pointer) into the LRESULT of the entry.
template <typename F>
LRESULT CallHandler(F&& f)
{
    using R = std::invoke_result_t<F>;
    // The branches must be chosen at compile time: a void result can't be cast at all, and a
    // pointer needs a different cast from an integer, so an ordinary if would not compile for
    // every handler type.
    if constexpr (std::is_void_v<R>) {
        f();
        // A void handler reports 0, which for an entry with AFX_ENTRY_EX would read as not
        // handled. Handlers of such entries therefore need to return a value.
        return 0;
    } else if constexpr (std::is_pointer_v<R>) {
        // Serves handlers that return a handle or object pointer, such as a brush from a colour
        // handler; the address itself becomes the result.
        return reinterpret_cast<LRESULT>(f());
    } else {
        // Keeps the value of a signed result: a handler returning the int -1 gives an LRESULT of
        // -1.
        return static_cast<LRESULT>(f());
    }
}
// These three turn the raw handles in message parameters into the wrapper objects that handlers
// expect. They are only declared here, so the thunks need no definition of the wrapper classes.
CWnd* WndFromHandle(HWND hWnd);
CMenu* MenuFromHandle(HMENU hMenu);
CDC* DCFromHandle(HDC hDC);
} // namespace kp_ui

// Leaves the access level at private, so members declared after it in the class are private until
// another specifier appears. The static function is protected so that the map of a derived class
// can take its address.
#define DECLARE_MESSAGE_MAP()                        \
protected:                                           \
    static const AFX_MSGMAP* GetThisMessageMap();    \
    virtual const AFX_MSGMAP* GetMessageMap() const; \
                                                     \
private:

// Opens the static function and its array, and leaves both open for the entry macros;
// END_MESSAGE_MAP must follow in the same scope. ThisClass is the name the thunks cast to, and
// TheBaseClass is used by the closing macro. The sizeof assertion forces the class to be complete.
// Since the thunks are lambdas inside a member function, they may call protected and private
// handlers of the class.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                        \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                                   \
    {                                                                                 \
        using ThisClass = theClass;                                                   \
        using TheBaseClass = baseClass;                                               \
        static_assert(sizeof(ThisClass) > 0);                                         \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

// Adds the row of zeros with a null pfn that marks the end of the table, closes the array, then
// builds the map and closes the function. The marker also keeps the array from being empty when a
// class declares no entries. TheBaseClass must have or inherit an accessible GetThisMessageMap; if
// it only inherits one, the chain goes straight to that ancestor's table.
#define END_MESSAGE_MAP()                                                                         \
    {                                                                                             \
        0, 0, 0, 0, 0, nullptr                                                                    \
    }                                                                                             \
    }                                                                                             \
    ;                                                                                             \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
    return &messageMap;                                                                           \
    }

/// The body of a thunk: pThis is the object of the class that declared the map.
#define AFX_THUNK(...)                                                                \
    [](CCmdTarget* pTarget_, WPARAM wParam, LPARAM lParam, void* pExtra) -> LRESULT { \
        auto* pThis = static_cast<ThisClass*>(pTarget_);                              \
        (void)pThis;                                                                  \
        (void)wParam;                                                                 \
        (void)lParam;                                                                 \
        (void)pExtra;                                                                 \
        return kp_ui::CallHandler([&]() { return __VA_ARGS__; });                     \
    }

// Row for a window message, matched by number alone, so code, ids and flags are 0. The expression
// may use pThis, wParam, lParam and pExtra, the names AFX_THUNK defines. The trailing comma lets
// entries follow one another without separators in the map.
#define AFX_WM_ENTRY(msg, ...) {msg, 0, 0, 0, 0, AFX_THUNK(__VA_ARGS__)},

// Window messages.
#define ON_WM_CREATE() AFX_WM_ENTRY(WM_CREATE, pThis->OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam)))
#define ON_WM_DESTROY() AFX_WM_ENTRY(WM_DESTROY, pThis->OnDestroy())
#define ON_WM_NCDESTROY() AFX_WM_ENTRY(WM_NCDESTROY, pThis->OnNcDestroy())
#define ON_WM_CLOSE() AFX_WM_ENTRY(WM_CLOSE, pThis->OnClose())
// Width and height are read as signed 16-bit values, then widened to the handler's parameter
// types.
#define ON_WM_SIZE()                                                                                   \
    AFX_WM_ENTRY(WM_SIZE, pThis->OnSize(static_cast<UINT>(wParam), static_cast<SHORT>(LOWORD(lParam)), \
                                        static_cast<SHORT>(HIWORD(lParam))))
// The SHORT casts matter for windows left of or above the origin. With lParam 0x0010FFF6 the low
// word 0xFFF6 becomes -10 and the high word 16; without the cast x would arrive as 65526.
#define ON_WM_MOVE() \
    AFX_WM_ENTRY(WM_MOVE, pThis->OnMove(static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))))
#define ON_WM_PAINT() AFX_WM_ENTRY(WM_PAINT, pThis->OnPaint())
#define ON_WM_ERASEBKGND() \
    AFX_WM_ENTRY(WM_ERASEBKGND, pThis->OnEraseBkgnd(kp_ui::DCFromHandle(reinterpret_cast<HDC>(wParam))))
#define ON_WM_TIMER() AFX_WM_ENTRY(WM_TIMER, pThis->OnTimer(static_cast<UINT_PTR>(wParam)))
// Shared shape of the button and move messages: wParam holds the key and button flags, lParam the
// packed position.
#define AFX_MOUSE_ENTRY(msg, fn) AFX_WM_ENTRY(msg, pThis->fn(static_cast<UINT>(wParam), CPoint(lParam)))
#define ON_WM_MOUSEMOVE() AFX_MOUSE_ENTRY(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_LBUTTONDOWN() AFX_MOUSE_ENTRY(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() AFX_MOUSE_ENTRY(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() AFX_MOUSE_ENTRY(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() AFX_MOUSE_ENTRY(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() AFX_MOUSE_ENTRY(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() AFX_MOUSE_ENTRY(WM_RBUTTONDBLCLK, OnRButtonDblClk)
#define ON_WM_MBUTTONDOWN() AFX_MOUSE_ENTRY(WM_MBUTTONDOWN, OnMButtonDown)
#define ON_WM_MBUTTONUP() AFX_MOUSE_ENTRY(WM_MBUTTONUP, OnMButtonUp)
// Differs from the other mouse messages in that wParam is split: the low word has the key flags
// and the high word the signed rotation. A high word of 0xFF88 becomes -120, one notch towards the
// user. Win32 gives this position in screen coordinates, not client ones.
#define ON_WM_MOUSEWHEEL() \
    AFX_WM_ENTRY(WM_MOUSEWHEEL, pThis->OnMouseWheel(LOWORD(wParam), static_cast<short>(HIWORD(wParam)), CPoint(lParam)))
#define ON_WM_MOUSELEAVE() AFX_WM_ENTRY(WM_MOUSELEAVE, pThis->OnMouseLeave())
// wParam names the window under the cursor; the low word of lParam is the hit-test code and the
// high word the mouse message that caused the request.
#define ON_WM_SETCURSOR()                                                                               \
    AFX_WM_ENTRY(WM_SETCURSOR, pThis->OnSetCursor(kp_ui::WndFromHandle(reinterpret_cast<HWND>(wParam)), \
                                                  LOWORD(lParam), HIWORD(lParam)))
// Splits lParam into the repeat count (low word) and the word holding scan code and key state
// flags (high word).
#define AFX_KEY_ENTRY(msg, fn) AFX_WM_ENTRY(msg, pThis->fn(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)))
#define ON_WM_KEYDOWN() AFX_KEY_ENTRY(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() AFX_KEY_ENTRY(WM_KEYUP, OnKeyUp)
#define ON_WM_CHAR() AFX_KEY_ENTRY(WM_CHAR, OnChar)
#define ON_WM_SYSKEYDOWN() AFX_KEY_ENTRY(WM_SYSKEYDOWN, OnSysKeyDown)
/// Serves every WM_CTLCOLORxxx message; the kind arrives as the handler's third argument.
#define ON_WM_CTLCOLOR()                                                                              \
    AFX_WM_ENTRY(WM_CTLCOLOR, pThis->OnCtlColor(kp_ui::DCFromHandle(reinterpret_cast<HDC>(wParam)),   \
                                                kp_ui::WndFromHandle(reinterpret_cast<HWND>(lParam)), \
                                                static_cast<UINT>(reinterpret_cast<UINT_PTR>(pExtra))))
// The colour request sent back to the control itself. The handler gets no window argument, as the
// control is pThis. As in ON_WM_CTLCOLOR, pExtra is a number stored in a pointer and must not be
// dereferenced.
#define ON_WM_CTLCOLOR_REFLECT()                                                     \
    AFX_WM_ENTRY(WM_REFLECT_BASE + WM_CTLCOLOR,                                      \
                 pThis->CtlColor(kp_ui::DCFromHandle(reinterpret_cast<HDC>(wParam)), \
                                 static_cast<UINT>(reinterpret_cast<UINT_PTR>(pExtra))))
#define ON_WM_SHOWWINDOW() \
    AFX_WM_ENTRY(WM_SHOWWINDOW, pThis->OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam)))
// Win32 sends -1 in lParam instead of a position when the menu was asked for from the keyboard, so
// handlers should expect that case.
#define ON_WM_CONTEXTMENU()      \
    AFX_WM_ENTRY(WM_CONTEXTMENU, \
                 pThis->OnContextMenu(kp_ui::WndFromHandle(reinterpret_cast<HWND>(wParam)), CPoint(lParam)))
#define ON_WM_SETFOCUS() \
    AFX_WM_ENTRY(WM_SETFOCUS, pThis->OnSetFocus(kp_ui::WndFromHandle(reinterpret_cast<HWND>(wParam))))
#define ON_WM_KILLFOCUS() \
    AFX_WM_ENTRY(WM_KILLFOCUS, pThis->OnKillFocus(kp_ui::WndFromHandle(reinterpret_cast<HWND>(wParam))))
#define ON_WM_ENABLE() AFX_WM_ENTRY(WM_ENABLE, pThis->OnEnable(static_cast<BOOL>(wParam)))
// The low word of wParam is the activation state and the high word tells whether the window is
// minimised; any nonzero high word counts as true.
#define ON_WM_ACTIVATE()                                                                                              \
    AFX_WM_ENTRY(WM_ACTIVATE, pThis->OnActivate(LOWORD(wParam), kp_ui::WndFromHandle(reinterpret_cast<HWND>(lParam)), \
                                                static_cast<BOOL>(HIWORD(wParam))))
#define ON_WM_CANCELMODE() AFX_WM_ENTRY(WM_CANCELMODE, pThis->OnCancelMode())
#define ON_WM_CAPTURECHANGED() \
    AFX_WM_ENTRY(WM_CAPTURECHANGED, pThis->OnCaptureChanged(kp_ui::WndFromHandle(reinterpret_cast<HWND>(lParam))))
#define ON_WM_GETDLGCODE() AFX_WM_ENTRY(WM_GETDLGCODE, pThis->OnGetDlgCode())
// lParam is the scroll bar control, or null when the window's own scroll bar sent the message. The
// reinterpret_cast compiles even where CScrollBar is only declared, but it adjusts no address, so
// CWnd must sit at the start of CScrollBar. The position is only 16 bits wide.
#define ON_WM_HSCROLL()                                                       \
    AFX_WM_ENTRY(WM_HSCROLL, pThis->OnHScroll(LOWORD(wParam), HIWORD(wParam), \
                                              reinterpret_cast<CScrollBar*>(  \
                                                  kp_ui::WndFromHandle(reinterpret_cast<HWND>(lParam)))))
#define ON_WM_VSCROLL()                                                       \
    AFX_WM_ENTRY(WM_VSCROLL, pThis->OnVScroll(LOWORD(wParam), HIWORD(wParam), \
                                              reinterpret_cast<CScrollBar*>(  \
                                                  kp_ui::WndFromHandle(reinterpret_cast<HWND>(lParam)))))
#define ON_WM_DRAWITEM() \
    AFX_WM_ENTRY(WM_DRAWITEM, pThis->OnDrawItem(static_cast<int>(wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)))
#define ON_WM_MEASUREITEM()      \
    AFX_WM_ENTRY(WM_MEASUREITEM, \
                 pThis->OnMeasureItem(static_cast<int>(wParam), reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)))
#define ON_WM_SYSCOLORCHANGE() AFX_WM_ENTRY(WM_SYSCOLORCHANGE, pThis->OnSysColorChange())
#define ON_WM_MENUCHAR()                                                        \
    AFX_WM_ENTRY(WM_MENUCHAR, pThis->OnMenuChar(LOWORD(wParam), HIWORD(wParam), \
                                                kp_ui::MenuFromHandle(reinterpret_cast<HMENU>(lParam))))
// The low word of lParam is the popup's position in its parent menu, and the high word is nonzero
// for the window menu.
#define ON_WM_INITMENUPOPUP()                                                                                     \
    AFX_WM_ENTRY(WM_INITMENUPOPUP, pThis->OnInitMenuPopup(kp_ui::MenuFromHandle(reinterpret_cast<HMENU>(wParam)), \
                                                          LOWORD(lParam), static_cast<BOOL>(HIWORD(lParam))))

/// A message of any number: LRESULT handler(WPARAM, LPARAM).
#define ON_MESSAGE(msg, fn) AFX_WM_ENTRY(msg, pThis->fn(wParam, lParam))

// Commands and their update handlers.
#define ON_COMMAND(id, fn) \
    {WM_COMMAND, CN_COMMAND, static_cast<UINT>(id), static_cast<UINT>(id), 0, AFX_THUNK(pThis->fn())},
// The handler receives the id and its result is returned to the dispatcher, so one function can
// serve several ids and decline some of them by returning FALSE.
#define ON_COMMAND_EX(id, fn) \
    {WM_COMMAND,              \
     CN_COMMAND,              \
     static_cast<UINT>(id),   \
     static_cast<UINT>(id),   \
     AFX_ENTRY_EX,            \
     AFX_THUNK(pThis->fn(static_cast<UINT>(wParam)))},
// Matches id to idLast inclusive and passes on which one arrived. The whole of wParam is taken as
// the id, so the caller of the thunk must not leave a notification code in its high word.
#define ON_COMMAND_RANGE(id, idLast, fn) \
    {WM_COMMAND,                         \
     CN_COMMAND,                         \
     static_cast<UINT>(id),              \
     static_cast<UINT>(idLast),          \
     0,                                  \
     AFX_THUNK(pThis->fn(static_cast<UINT>(wParam)))},
// pExtra must point to a CCmdUI here. The cast from void* is unchecked, so the caller has to
// choose pExtra according to nCode.
#define ON_UPDATE_COMMAND_UI(id, fn) \
    {WM_COMMAND,                     \
     CN_UPDATE_COMMAND_UI,           \
     static_cast<UINT>(id),          \
     static_cast<UINT>(id),          \
     0,                              \
     AFX_THUNK(pThis->fn(static_cast<CCmdUI*>(pExtra)))},
// Unlike ON_COMMAND_RANGE, the handler isn't given the id separately; it has only the CCmdUI to
// tell the commands apart.
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, fn) \
    {WM_COMMAND,                                   \
     CN_UPDATE_COMMAND_UI,                         \
     static_cast<UINT>(id),                        \
     static_cast<UINT>(idLast),                    \
     0,                                            \
     AFX_THUNK(pThis->fn(static_cast<CCmdUI*>(pExtra)))},

// Control notifications arriving as WM_COMMAND.
#define ON_CONTROL(code, id, fn) \
    {WM_COMMAND, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id), 0, AFX_THUNK(pThis->fn())},
// One handler for a run of controls sending the same code; the id taken from wParam tells which
// control it was.
#define ON_CONTROL_RANGE(code, id, idLast, fn) \
    {WM_COMMAND,                               \
     static_cast<UINT>(code),                  \
     static_cast<UINT>(id),                    \
     static_cast<UINT>(idLast),                \
     0,                                        \
     AFX_THUNK(pThis->fn(static_cast<UINT>(wParam)))},
// BN_CLICKED is 0 in Win32, the same as CN_COMMAND, so this row has the same keys as ON_COMMAND
// for that id. With both in one map, the search order decides which is found.
#define ON_BN_CLICKED(id, fn) ON_CONTROL(BN_CLICKED, id, fn)
#define ON_BN_DOUBLECLICKED(id, fn) ON_CONTROL(BN_DOUBLECLICKED, id, fn)
#define ON_BN_SETFOCUS(id, fn) ON_CONTROL(BN_SETFOCUS, id, fn)
#define ON_BN_KILLFOCUS(id, fn) ON_CONTROL(BN_KILLFOCUS, id, fn)
#define ON_EN_CHANGE(id, fn) ON_CONTROL(EN_CHANGE, id, fn)
#define ON_EN_UPDATE(id, fn) ON_CONTROL(EN_UPDATE, id, fn)
#define ON_EN_SETFOCUS(id, fn) ON_CONTROL(EN_SETFOCUS, id, fn)
#define ON_EN_KILLFOCUS(id, fn) ON_CONTROL(EN_KILLFOCUS, id, fn)
#define ON_EN_MAXTEXT(id, fn) ON_CONTROL(EN_MAXTEXT, id, fn)
#define ON_CBN_SELCHANGE(id, fn) ON_CONTROL(CBN_SELCHANGE, id, fn)
#define ON_CBN_DBLCLK(id, fn) ON_CONTROL(CBN_DBLCLK, id, fn)
#define ON_CBN_SETFOCUS(id, fn) ON_CONTROL(CBN_SETFOCUS, id, fn)
#define ON_CBN_KILLFOCUS(id, fn) ON_CONTROL(CBN_KILLFOCUS, id, fn)
#define ON_CBN_EDITCHANGE(id, fn) ON_CONTROL(CBN_EDITCHANGE, id, fn)
#define ON_CBN_EDITUPDATE(id, fn) ON_CONTROL(CBN_EDITUPDATE, id, fn)
#define ON_CBN_DROPDOWN(id, fn) ON_CONTROL(CBN_DROPDOWN, id, fn)
#define ON_CBN_CLOSEUP(id, fn) ON_CONTROL(CBN_CLOSEUP, id, fn)
#define ON_CBN_SELENDOK(id, fn) ON_CONTROL(CBN_SELENDOK, id, fn)
#define ON_LBN_SELCHANGE(id, fn) ON_CONTROL(LBN_SELCHANGE, id, fn)
#define ON_LBN_DBLCLK(id, fn) ON_CONTROL(LBN_DBLCLK, id, fn)
#define ON_LBN_SETFOCUS(id, fn) ON_CONTROL(LBN_SETFOCUS, id, fn)
#define ON_LBN_KILLFOCUS(id, fn) ON_CONTROL(LBN_KILLFOCUS, id, fn)
#define ON_STN_CLICKED(id, fn) ON_CONTROL(STN_CLICKED, id, fn)

// WM_NOTIFY: void handler(NMHDR*, LRESULT*).
#define ON_NOTIFY(code, id, fn) \
    {WM_NOTIFY,                 \
     static_cast<UINT>(code),   \
     static_cast<UINT>(id),     \
     static_cast<UINT>(id),     \
     0,                         \
     AFX_THUNK(pThis->fn(reinterpret_cast<NMHDR*>(lParam), static_cast<LRESULT*>(pExtra)))},
// The id comes first, ahead of the header and the result pointer, so the handler's signature
// differs from that of ON_NOTIFY. Codes are often negative, and the cast to UINT is what allows
// them in the braced row: -2 is stored as 0xFFFFFFFE.
#define ON_NOTIFY_RANGE(code, id, idLast, fn) \
    {WM_NOTIFY,                               \
     static_cast<UINT>(code),                 \
     static_cast<UINT>(id),                   \
     static_cast<UINT>(idLast),               \
     0,                                       \
     AFX_THUNK(                               \
         pThis->fn(static_cast<UINT>(wParam), reinterpret_cast<NMHDR*>(lParam), static_cast<LRESULT*>(pExtra)))},
// Has two separate outputs: the returned value says whether the notification was handled, while
// the answer for the sender is written through the LRESULT pointer.
#define ON_NOTIFY_EX(code, id, fn) \
    {WM_NOTIFY,                    \
     static_cast<UINT>(code),      \
     static_cast<UINT>(id),        \
     static_cast<UINT>(id),        \
     AFX_ENTRY_EX,                 \
     AFX_THUNK(                    \
         pThis->fn(static_cast<UINT>(wParam), reinterpret_cast<NMHDR*>(lParam), static_cast<LRESULT*>(pExtra)))},

// Notifications the parent reflects back to the control.
#define ON_CONTROL_REFLECT(code, fn) \
    {WM_REFLECT_BASE + WM_COMMAND, static_cast<UINT>(code), 0, 0, 0, AFX_THUNK(pThis->fn())},
// Reflected rows leave the ids at 0 because the control is itself the target. This form differs
// from ON_CONTROL_REFLECT only in the flag, which makes the handler's BOOL decide whether the
// notification counts as handled.
#define ON_CONTROL_REFLECT_EX(code, fn) \
    {WM_REFLECT_BASE + WM_COMMAND, static_cast<UINT>(code), 0, 0, AFX_ENTRY_EX, AFX_THUNK(pThis->fn())},
#define ON_NOTIFY_REFLECT(code, fn) \
    {WM_REFLECT_BASE + WM_NOTIFY,   \
     static_cast<UINT>(code),       \
     0,                             \
     0,                             \
     0,                             \
     AFX_THUNK(pThis->fn(reinterpret_cast<NMHDR*>(lParam), static_cast<LRESULT*>(pExtra)))},
// Takes the same arguments as ON_NOTIFY_REFLECT, without an id, but the handler must return a
// BOOL, since AFX_ENTRY_EX gives its result a meaning.
#define ON_NOTIFY_REFLECT_EX(code, fn) \
    {WM_REFLECT_BASE + WM_NOTIFY,      \
     static_cast<UINT>(code),          \
     0,                                \
     0,                                \
     AFX_ENTRY_EX,                     \
     AFX_THUNK(pThis->fn(reinterpret_cast<NMHDR*>(lParam), static_cast<LRESULT*>(pExtra)))},

#ifndef afx_msg
#define afx_msg
#endif
