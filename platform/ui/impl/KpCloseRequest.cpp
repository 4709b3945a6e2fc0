#include "platform/ui/impl/KpCloseRequest.h"

#include "platform/ui/impl/CWndImpl.h"

#include <QEvent>

namespace {

// Lives as a child of the outer widget, so it goes with it; the window is found again by its
// handle, as it may be destroyed before the widget.
class KpCloseFilter : public QObject {
public:
    KpCloseFilter(QWidget* pTop, HWND hWnd) : QObject(pTop), m_hWnd(hWnd) {}

    bool eventFilter(QObject*, QEvent* pEvent) override
    {
        if (pEvent->type() != QEvent::Close)
            return false;
        pEvent->ignore(); // the window's handler closes it, or keeps it
        if (CWndImpl* p = CWndImpl::FromHandle(m_hWnd); p != nullptr && !p->m_bDestroying)
            p->Send(WM_CLOSE);
        return true;
    }

private:
    HWND m_hWnd;
};

} // namespace

void KpRouteCloseRequests(CWndImpl* pImpl)
{
    if (pImpl != nullptr && pImpl->m_pTop)
        pImpl->m_pTop->installEventFilter(new KpCloseFilter(pImpl->m_pTop, pImpl->Handle()));
}
