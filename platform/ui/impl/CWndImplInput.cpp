// The window's input: the toolkit's mouse and key events as the messages a window gets, with
// double clicks counted, the pre-translation walk and the characters that follow keys.

#include "platform/ui/impl/CWndImpl.h"

#include "platform/ui/impl/KpFrameData.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleHints>
#include <QWheelEvent>

#include <algorithm>
#include <map>

namespace {

// Qt's button state on a release no longer holds the released button, which matches the flags of a
// WM_xBUTTONUP.
UINT MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods)
{
    UINT n = 0;
    if (buttons & Qt::LeftButton)
        n |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        n |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        n |= MK_MBUTTON;
    if (mods & Qt::ShiftModifier)
        n |= MK_SHIFT;
    if (mods & Qt::ControlModifier)
        n |= MK_CONTROL;
    return n;
}

// Each coordinate is kept as a signed 16-bit word, since a captured mouse can be left of or above
// the window: (-5, 10) packs to 0x000AFFFB, and the reader must sign-extend the words.
LPARAM PackPoint(QPoint pt) { return MAKELONG(static_cast<SHORT>(pt.x()), static_cast<SHORT>(pt.y())); }

// Gives 0 for buttons other than these three, and TranslateInput then leaves the event to the
// toolkit.
UINT ButtonMessage(Qt::MouseButton b, QEvent::Type t)
{
    const int kind = t == QEvent::MouseButtonPress ? 0 : t == QEvent::MouseButtonRelease ? 1 : 2;
    static constexpr UINT left[] = {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK};
    static constexpr UINT right[] = {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK};
    static constexpr UINT middle[] = {WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDOWN};
    switch (b) {
    case Qt::LeftButton: return left[kind];
    case Qt::RightButton: return right[kind];
    case Qt::MiddleButton: return middle[kind];
    default: return 0;
    }
}

// A press is the second of a double click when the same button went down on the same window a
// moment ago and near by (and that press was not itself a double click), as Windows counts.
bool IsDoubleClick(QWidget* w, const QMouseEvent* me)
{
    // One record of the last press serves all windows, and each call replaces it, so this must be
    // called exactly once per press. The QPointer empties when its widget is deleted, so a new
    // widget at the same address does not match.
    static QPointer<QWidget> lastWidget;
    static Qt::MouseButton lastButton = Qt::NoButton;
    static quint64 lastTime = 0;
    static QPoint lastPos;
    const QPoint pos = me->globalPosition().toPoint();
    const quint64 now = me->timestamp();
    const QStyleHints* hints = QGuiApplication::styleHints();
    const int slack = std::max(2, hints->mouseDoubleClickDistance());
    // The test on now comes before the subtraction because the times are unsigned: an earlier
    // timestamp would wrap to a huge difference.
    const bool dbl = lastWidget == w && lastButton == me->button() && now >= lastTime &&
                     now - lastTime <= static_cast<quint64>(hints->mouseDoubleClickInterval()) &&
                     std::abs(pos.x() - lastPos.x()) <= slack && std::abs(pos.y() - lastPos.y()) <= slack;
    // Clearing the widget after a double click keeps a third press from pairing with the second.
    // With an interval of 500 ms, presses at 1000, 1300 and 1500 ms in one place count as single,
    // double, single; the third can then start a new pair.
    lastWidget = dbl ? nullptr : w;
    lastButton = me->button();
    lastTime = now;
    lastPos = pos;
    return dbl;
}

} // namespace

bool CWndImpl::TranslateInput(QEvent* e)
{
    QWidget* w = m_pWidget;
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        // A disabled window takes no mouse button input, as on Windows.
        if (!w->isEnabled())
            return true;
        auto* me = static_cast<QMouseEvent*>(e);
        // The second press of a double click became WM_xBUTTONDBLCLK already; the toolkit's extra
        // double-click event stays with the toolkit's own controls.
        static QPointer<QWidget> s_doubled; // the widget whose last press was a double click
        // The press before this event already sent the double-click message, so nothing is sent
        // twice; the class only decides whether its widget sees the event. A double-click event
        // without such a press goes on below and sends the message itself.
        if (e->type() == QEvent::MouseButtonDblClick && s_doubled == w) {
            s_doubled = nullptr;
            return m_pClass->OwnsInput(this, WM_LBUTTONDBLCLK, 0);
        }
        // A double click is looked up as a press, so that adding 2 below gives the right message:
        // WM_LBUTTONDOWN 0x0201 becomes 0x0203, WM_LBUTTONDBLCLK.
        UINT msg = ButtonMessage(me->button(),
                                 e->type() == QEvent::MouseButtonDblClick ? QEvent::MouseButtonPress : e->type());
        if (msg == 0)
            return false;
        if (e->type() == QEvent::MouseButtonDblClick ||
            (e->type() == QEvent::MouseButtonPress && IsDoubleClick(w, me))) {
            s_doubled = e->type() == QEvent::MouseButtonPress ? w : nullptr;
            msg += 2; // WM_xBUTTONDOWN -> WM_xBUTTONDBLCLK
        }
        // Middle double clicks arrive as a second plain press, so the addition is undone for that
        // button.
        if (msg == WM_MBUTTONDOWN + 2)
            msg = WM_MBUTTONDOWN;
        const WPARAM flags = MouseFlags(me->buttons(), me->modifiers());
        const LPARAM pt = PackPoint(me->position().toPoint());
        MSG m{Handle(), msg, flags, pt, 0, {0, 0}};
        // The guard notices a deleted record, IsLive one that is destroyed but not yet deleted.
        // Both are needed after any call that runs handlers.
        QPointer<CWndImpl> guard(this);
        if (KpPreTranslate(this, m) || guard.isNull() || !IsLive(this))
            return true;
        // The order matters: SendInput returns true when the window was destroyed, so OwnsInput is
        // never asked about a dead record. Both get the message as the pre-translation left it.
        const bool consumed = SendInput(m.message, m.wParam, m.lParam) ||
                              m_pClass->OwnsInput(this, m.message, m.wParam);
        // Tests the original message, so a release rewritten by the pre-translation still brings
        // the context menu, while one it took returned above. The menu's point is in screen
        // coordinates, unlike the button's, and its result does not change what is returned for
        // the release.
        if (!guard.isNull() && IsLive(this) && msg == WM_RBUTTONUP) {
            SendInput(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Handle()), PackPoint(me->globalPosition().toPoint()));
        }
        return consumed;
    }
    case QEvent::MouseMove: {
        auto* me = static_cast<QMouseEvent*>(e);
        const WPARAM flags = MouseFlags(me->buttons(), me->modifiers());
        const LPARAM pt = PackPoint(me->position().toPoint());
        MSG m{Handle(), WM_MOUSEMOVE, flags, pt, 0, {0, 0}};
        QPointer<CWndImpl> guard(this);
        if (KpPreTranslate(this, m) || guard.isNull() || !IsLive(this))
            return true;
        // Must come before WM_SETCURSOR, whose handler may call SetCursor and needs the widget to
        // shape.
        KpSetCursorWidget(w);
        Send(WM_SETCURSOR, reinterpret_cast<WPARAM>(Handle()), MAKELONG(HTCLIENT, WM_MOUSEMOVE));
        if (guard.isNull() || !IsLive(this))
            return true;
        return SendInput(m.message, m.wParam, m.lParam) || m_pClass->OwnsInput(this, m.message, m.wParam);
    }
    case QEvent::Wheel: {
        auto* we = static_cast<QWheelEvent*>(e);
        // The delta is the signed high word. Qt reports 120 for one notch, the same as
        // WHEEL_DELTA, so it needs no scaling: one notch down with Ctrl held gives 0xFF880008. The
        // position sent with it is in screen coordinates, as Windows has it.
        const WPARAM wp = MAKELONG(MouseFlags(we->buttons(), we->modifiers()),
                                   static_cast<SHORT>(we->angleDelta().y()));
        return SendInput(WM_MOUSEWHEEL, wp, PackPoint(we->globalPosition().toPoint()));
    }
    case QEvent::Leave:
        if (m_bTrackLeave) {
            // Cleared before the send, as one request brings one WM_MOUSELEAVE; a handler that
            // asks again during the message keeps its new request.
            m_bTrackLeave = false;
            Send(WM_MOUSELEAVE);
        }
        return false;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto* ke = static_cast<QKeyEvent*>(e);
        UINT vk = KpVirtualKey(ke->key());
        // Plus and minus are the numeric pad's keys only there; the main keyboard's are OEM keys.
        if (!(ke->modifiers() & Qt::KeypadModifier) && (vk == VK_ADD || vk == VK_SUBTRACT))
            vk = vk == VK_ADD ? VK_OEM_PLUS : VK_OEM_MINUS;
        const bool down = e->type() == QEvent::KeyPress;
        const bool alt = ke->modifiers() & Qt::AltModifier;
        const UINT msg = down ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
        // The low word is a repeat count of 1. In the high word 0x4000 says the key was down
        // before and 0x8000 that it is being released: a first press gives 0x00000001, an
        // automatic repeat 0x40000001 and a release 0xC0000001. The scan code bits stay 0.
        const LPARAM lp = MAKELONG(1, (ke->isAutoRepeat() ? 0x4000 : 0) | (down ? 0 : 0xC000));
        if (vk != 0) {
            // Set before any handler runs. Shift is added for its own press, so it counts as held
            // from that press on, whatever the event's modifiers say.
            KpSetKeyModifiers(ke->modifiers() |
                                  (ke->key() == Qt::Key_Shift && down ? Qt::ShiftModifier : Qt::NoModifier),
                              true);
            MSG m{Handle(), msg, vk, lp, 0, {0, 0}};
            QPointer<CWndImpl> guard(this);
            if (KpPreTranslate(this, m) || guard.isNull() || !IsLive(this))
                return true;
            // A pre-translation may rewrite the key (a pane sets it to 0 to swallow an arrow): the
            // window gets the rewritten message, and so does the control's own key handling.
            const bool rewritten = m.message != msg || m.wParam != vk || m.lParam != lp;
            // As with the mouse, a window destroyed by the handler ends the test at SendInput.
            bool consumed = SendInput(m.message, m.wParam, m.lParam) || m_pClass->OwnsInput(this, m.message, m.wParam);
            if (rewritten) {
                // The toolkit's event still carries the original key, so it is swallowed and the
                // control gets a new event made from the rewritten one. That happens only if the
                // window did not consume the message and it is still a key message.
                if (!consumed && !guard.isNull() && IsLive(this) && m_pWidget &&
                    (m.message == WM_KEYDOWN || m.message == WM_KEYUP || m.message == WM_SYSKEYDOWN ||
                     m.message == WM_SYSKEYUP)) {
                    // A code without a toolkit key, such as 0, replays nothing, which is how a key
                    // is swallowed.
                    if (const int key = KpQtKey(static_cast<UINT>(m.wParam)); key != 0) {
                        const bool press = m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN;
                        // Carries no text, so the control acts on the key but has no character to
                        // insert from it.
                        QKeyEvent replay(press ? QEvent::KeyPress : QEvent::KeyRelease, key, ke->modifiers(), QString(),
                                         ke->isAutoRepeat());
                        // Lets eventFilter pass the replay to the widget; otherwise it would come
                        // back here and be translated as a new key.
                        m_bReplayingKey = true;
                        QCoreApplication::sendEvent(m_pWidget, &replay);
                        // The control's handling may have deleted the record, and then there is no
                        // flag left to reset.
                        if (!guard.isNull())
                            m_bReplayingKey = false;
                    }
                }
                return true; // no character: the loop translates the rewritten key, not the original
            }
            // The character follows its key, as the message loop's translation makes it.
            if (down && !guard.isNull() && IsLive(this) && !ke->text().isEmpty() && !alt) {
                const QChar ch = ke->text().at(0);
                // Control characters other than those of Return, Escape and Backspace send no
                // WM_CHAR: Ctrl+C, whose text is 0x03, gives only its key message. The character
                // is sent even when the window consumed the key press, and either one being
                // consumed keeps the event from the widget.
                if (ch.unicode() >= 0x20 || vk == VK_RETURN || vk == VK_ESCAPE || vk == VK_BACK)
                    consumed = SendInput(WM_CHAR, ch.unicode(), lp) || consumed;
            }
            return consumed;
        }
        return false;
    }
    default: return false;
    }
}

// Letters, digits and function keys are consecutive in both code sets, so an offset converts them:
// Qt::Key_F5 is VK_F1 + 4, or 0x74. Other keys come from the table, and one missing there gives 0.
UINT KpVirtualKey(int k)
{
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return static_cast<UINT>('A' + (k - Qt::Key_A));
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return static_cast<UINT>('0' + (k - Qt::Key_0));
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12)
        return VK_F1 + static_cast<UINT>(k - Qt::Key_F1);
    // Several keys share a code, Tab with Backtab and Return with Enter, so the way back through
    // KpQtKey gives only the first of each pair. Plus and minus get the numeric pad's codes, which
    // TranslateInput changes for the main keyboard.
    static const std::map<int, UINT> table = {
        {Qt::Key_Backspace, VK_BACK},    {Qt::Key_Tab, VK_TAB},       {Qt::Key_Backtab, VK_TAB},
        {Qt::Key_Return, VK_RETURN},     {Qt::Key_Enter, VK_RETURN},  {Qt::Key_Shift, VK_SHIFT},
        {Qt::Key_Control, VK_CONTROL},   {Qt::Key_Alt, VK_MENU},      {Qt::Key_Pause, VK_PAUSE},
        {Qt::Key_CapsLock, VK_CAPITAL},  {Qt::Key_Escape, VK_ESCAPE}, {Qt::Key_Space, VK_SPACE},
        {Qt::Key_PageUp, VK_PRIOR},      {Qt::Key_PageDown, VK_NEXT}, {Qt::Key_End, VK_END},
        {Qt::Key_Home, VK_HOME},         {Qt::Key_Left, VK_LEFT},     {Qt::Key_Up, VK_UP},
        {Qt::Key_Right, VK_RIGHT},       {Qt::Key_Down, VK_DOWN},     {Qt::Key_Insert, VK_INSERT},
        {Qt::Key_Delete, VK_DELETE},     {Qt::Key_Plus, VK_ADD},      {Qt::Key_Minus, VK_SUBTRACT},
        {Qt::Key_Asterisk, VK_MULTIPLY}, {Qt::Key_Slash, VK_DIVIDE},  {Qt::Key_NumLock, VK_NUMLOCK},
        {Qt::Key_ScrollLock, VK_SCROLL},
    };
    const auto it = table.find(k);
    return it != table.end() ? it->second : 0;
}

int KpQtKey(UINT vk)
{
    if (vk >= 'A' && vk <= 'Z')
        return Qt::Key_A + static_cast<int>(vk - 'A');
    if (vk >= '0' && vk <= '9')
        return Qt::Key_0 + static_cast<int>(vk - '0');
    if (vk >= VK_F1 && vk <= VK_F1 + 11)
        return Qt::Key_F1 + static_cast<int>(vk - VK_F1);
    // Holds fewer keys than the table in KpVirtualKey: VK_ADD or VK_PAUSE, for example, give 0. A
    // key that a pre-translation may rewrite to needs an entry here, or its replay is dropped.
    static const std::map<UINT, int> table = {
        {VK_BACK, Qt::Key_Backspace}, {VK_TAB, Qt::Key_Tab},         {VK_RETURN, Qt::Key_Return},
        {VK_SHIFT, Qt::Key_Shift},    {VK_CONTROL, Qt::Key_Control}, {VK_MENU, Qt::Key_Alt},
        {VK_ESCAPE, Qt::Key_Escape},  {VK_SPACE, Qt::Key_Space},     {VK_PRIOR, Qt::Key_PageUp},
        {VK_NEXT, Qt::Key_PageDown},  {VK_END, Qt::Key_End},         {VK_HOME, Qt::Key_Home},
        {VK_LEFT, Qt::Key_Left},      {VK_UP, Qt::Key_Up},           {VK_RIGHT, Qt::Key_Right},
        {VK_DOWN, Qt::Key_Down},      {VK_INSERT, Qt::Key_Insert},   {VK_DELETE, Qt::Key_Delete},
    };
    const auto it = table.find(vk);
    return it != table.end() ? it->second : 0;
}

