#include "online/dialogs/DialogExchange.h"

#include "online/OnlineWorkers.h"
#include "platform/ui/WorkerWait.h"

#include <memory>

void RunDialogExchange(CWnd* pDialog, const std::function<void()>& fnExchange)
{
    auto pId = std::make_shared<OnlineWorkerId>(0);
    const AfxWorkThread worker{[pId](std::function<void()> fnBody) {
                                   *pId = StartOnlineWorkerWithId(std::move(fnBody));
                                   return *pId != 0;
                               },
                               [pId] { StopOnlineWorker(*pId); }, [pId] { JoinOnlineWorker(*pId); }};
    AfxRunWorkWhileDispatching(pDialog, fnExchange, worker);
}
