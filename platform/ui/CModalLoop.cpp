#include "platform/ui/CModalLoop.h"

#include "platform/ui/CWnd.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// The loops that run, innermost last, and the frames whose close waits for them.
std::vector<CModalLoop*>& Running()
{
    static std::vector<CModalLoop*> running;
    return running;
}

std::vector<HWND>& Waiting()
{
    static std::vector<HWND> waiting;
    return waiting;
}

} // namespace

CModalLoop::CModalLoop(std::function<void()> fnEnd) : m_fnEnd(std::move(fnEnd)) { Running().push_back(this); }

CModalLoop::~CModalLoop()
{
    std::erase(Running(), this);
    if (!Running().empty() || Waiting().empty())
        return;
    // Posted: the caller of the last loop returns to the event loop before its frame goes.
    const std::vector<HWND> frames = std::exchange(Waiting(), {});
    for (HWND hFrame : frames)
        ::PostMessage(hFrame, WM_CLOSE, 0, 0);
}

bool CModalLoop::CloseWaits() { return !Waiting().empty(); }

bool CModalLoop::DeferClose(HWND hFrame)
{
    if (Running().empty())
        return false;
    if (std::ranges::find(Waiting(), hFrame) == Waiting().end())
        Waiting().push_back(hFrame);
    // Innermost first; an end may run code that ends other loops itself.
    for (CModalLoop* pLoop : std::vector(Running().rbegin(), Running().rend()))
        if (std::ranges::find(Running(), pLoop) != Running().end() && pLoop->m_fnEnd)
            pLoop->m_fnEnd();
    return true;
}
