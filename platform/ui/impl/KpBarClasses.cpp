// The tooltip class and the window classes of the frame's bars (whose contents the bar objects build).

#include "platform/ui/CToolTipCtrl.h"
#include "platform/ui/impl/KpControlClasses.h"

#include <QToolTip>

#include <map>

namespace {

// State of one tooltip window, held in its m_pClassData. Texts stay in tools while bActive is
// false, so activating again can put them back.
struct KpToolTipData {
    bool bActive = true;
    // Each tool is its window and id, as the tooltip control counts them: (hwnd, uId) -> (window
    // the tip shows over, text). Tools over rectangles of one window share that window's tip.
    std::map<std::pair<HWND, UINT_PTR>, std::pair<HWND, QString>> tools;
};

KpToolTipData& Data(CWndImpl* p)
{
    // Made at the first message that asks for it. The holder is typed void, so the deleter must
    // cast back for the map's destructor to run.
    if (!p->m_pClassData)
        p->m_pClassData = std::unique_ptr<void, void (*)(void*)>(new KpToolTipData, [](void* d) {
            delete static_cast<KpToolTipData*>(d);
        });
    return *static_cast<KpToolTipData*>(p->m_pClassData.get());
}

class KpToolTipClassImpl : public KpWindowClass {
public:
    CWnd* NewWrapper() const override { return new CToolTipCtrl; }
    const char* Name() const override { return "tooltips_class32"; }
    bool PaintsThroughMessages(const CWndImpl*) const override { return false; }

    QWidget* CreateWidget(DWORD, const CString&, QWidget* pParent) override
    {
        auto* w = new QWidget(pParent);
        // Stays hidden: tips show through the toolkit's own tooltips, set on the tools' widgets by
        // Apply.
        w->hide();
        return w;
    }

    // With TTF_IDISHWND the id is itself a window handle and the tip goes over that window;
    // otherwise it goes over hwnd.
    static HWND ToolWindow(const TOOLINFO* ti)
    {
        return (ti->uFlags & TTF_IDISHWND) ? reinterpret_cast<HWND>(ti->uId) : ti->hwnd;
    }

    static std::pair<HWND, UINT_PTR> Key(const TOOLINFO* ti) { return {ti->hwnd, ti->uId}; }

    // Rewrites the tip of each tool's window from the map, skipping handles that no longer
    // resolve. It goes in key order, so the last tool over a shared window wins: with (W, 1)
    // "Open" and (W, 2) "Save", W shows "Save".
    static void Apply(KpToolTipData& d)
    {
        for (const auto& [key, tool] : d.tools)
            if (CWndImpl* t = CWndImpl::FromHandle(tool.first))
                t->m_pWidget->setToolTip(d.bActive ? tool.second : QString());
    }

    LRESULT Proc(CWndImpl* p, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        KpToolTipData& d = Data(p);
        switch (message) {
        case TTM_ADDTOOLA:
        case TTM_UPDATETIPTEXTA: {
            auto* ti = reinterpret_cast<const TOOLINFO*>(lParam);
            if (ti == nullptr)
                return FALSE;
            // A pointer of -1 asks for the text by callback and is no address to read; like null,
            // it is stored as an empty text.
            const QString text = ti->lpszText != nullptr &&
                                         ti->lpszText != reinterpret_cast<LPSTR>(static_cast<INT_PTR>(-1))
                                     ? QString::fromUtf8(ti->lpszText)
                                     : QString();
            // Checked before the assignment below, whose operator[] would add the unknown tool.
            if (message == TTM_UPDATETIPTEXTA && d.tools.count(Key(ti)) == 0)
                return FALSE;
            d.tools[Key(ti)] = {ToolWindow(ti), text};
            Apply(d);
            return TRUE;
        }
        case TTM_DELTOOLA: {
            auto* ti = reinterpret_cast<const TOOLINFO*>(lParam);
            if (ti != nullptr) {
                // Cleared before the erase, as Apply visits only the tools still in the map and
                // would leave the old tip showing.
                if (CWndImpl* t = CWndImpl::FromHandle(ToolWindow(ti)))
                    t->m_pWidget->setToolTip(QString());
                d.tools.erase(Key(ti));
                Apply(d); // another tool over the same window keeps its tip
            }
            return 0;
        }
        case TTM_GETTOOLCOUNT: return static_cast<LRESULT>(d.tools.size());
        case TTM_ACTIVATE:
            d.bActive = wParam != 0;
            Apply(d);
            return 0;
        // Accepted without effect, and kept from the default processing.
        case TTM_SETMAXTIPWIDTH:
        case TTM_SETDELAYTIME:
        case TTM_RELAYEVENT: return 0;
        default: return KpWindowClass::Proc(p, message, wParam, lParam);
        }
    }
};

class KpBarClass : public KpWindowClass {
public:
    // Keeps the pointer, not a copy: name must outlive the class object, as the literals passed
    // below do.
    explicit KpBarClass(const char* name) : m_name(name) {}
    const char* Name() const override { return m_name; }
    bool PaintsThroughMessages(const CWndImpl*) const override { return false; }
    QWidget* CreateWidget(DWORD, const CString&, QWidget* pParent) override
    {
        auto* w = new QWidget(pParent);
        KpApplyClassicLook(w); // the program's font and the classic colours, as the dialogs have
        return w;
    }

private:
    const char* m_name;
};

} // namespace

KpWindowClass* KpToolTipClass()
{
    // One object shared by all callers, who must not delete it.
    static KpToolTipClassImpl cls;
    return &cls;
}

KpWindowClass* KpStatusBarClass()
{
    static KpBarClass cls("msctls_statusbar32");
    return &cls;
}

KpWindowClass* KpToolBarClass()
{
    static KpBarClass cls("ToolbarWindow32");
    return &cls;
}
