#include "online/dialogs/DialogExchange.h"

#include "online/ExchangeStop.h"
#include "online/OnlineWorkers.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/WorkerWait.h"

#include <memory>

namespace {

// A close request dispatched just before the command that asks for the exchange has ended the
// dialog already; the dispatching wait only sees closes that come after it began.
bool DialogGone(CWnd* pDialog)
{
    return pDialog != nullptr && (!::IsWindow(pDialog->m_hWnd) || !pDialog->IsWindowVisible());
}

} // namespace

void RunDialogExchange(CWnd* pDialog, const std::function<void()>& fnExchange)
{
    // The stop belongs to the exchange, not to its worker: requested before the worker is started
    // or has opened a socket, it still fails every step the exchange takes. The exchange runs under
    // it wherever it runs, also on this thread when no worker could be started.
    const auto pStop = std::make_shared<ExchangeStopToken>();
    if (DialogGone(pDialog))
        RequestExchangeStop(*pStop);
    const std::function<void()> fnStoppable = [pStop, &fnExchange] {
        const CExchangeStopScope scope(pStop);
        fnExchange();
    };
    auto pId = std::make_shared<OnlineWorkerId>(0);
    const AfxWorkThread worker{[pId](std::function<void()> fnBody) {
                                   *pId = StartOnlineWorkerWithId(std::move(fnBody));
                                   return *pId != 0;
                               },
                               [pStop] { RequestExchangeStop(*pStop); }, [pId] { JoinOnlineWorker(*pId); }};
    AfxRunWorkWhileDispatching(pDialog, fnStoppable, worker);
}
