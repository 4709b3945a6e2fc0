// A dialog's exchange with the server ends at once whenever its dialog closes: before the exchange
// was asked for (a close dispatched just ahead of the command), after its worker started but before
// it opened anything, or while it waits for the reply.

#include "DialogDriver.h"

#include "online/CWebRequest.h"
#include "online/OnlineWorkers.h"
#include "online/dialogs/DialogExchange.h"
#include "platform/ui/QtBridge.h"
#include "res/OnlineResources.h"
#include "res/ResourceIds.h"

#include <QTimer>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using CWaitingDialog = CDriven<CDialog>;
using Clock = std::chrono::steady_clock;

// When the dialog closes, as seen from the exchange.
enum class EClose { BeforeTheExchange, BeforeTheSocket, WhileTheReplyIsAwaited };

class DialogExchangeTest : public DialogTestEnv {
protected:
    void SetUp() override
    {
        DialogTestEnv::SetUp();
        KpRegisterOnlineResources();
        // The reply trickles in, and the exchange's deadline is a minute: only a stop ends the
        // exchange before then, so that only a missed stop reaches the test's bound.
        m_server.Script(Trickling());
        Profile().WriteProfileInt(kOnlineSection, kExchangeDeadlineEntry, 60);
    }
};

} // namespace

TEST_F(DialogExchangeTest, TheExchangeEndsAtOnceWhateverMomentItsDialogCloses)
{
    // The dialog closes by its close box, as the window manager asks it of the toolkit.
    const struct {
        const char* name;
        EClose eWhen;
        int nConnections; // the connections the exchange made
    } rows[] = {
        {"dispatched before the exchange is asked for", EClose::BeforeTheExchange, 0},
        {"after the worker started and before its socket", EClose::BeforeTheSocket, 0},
        {"while the reply is awaited", EClose::WhileTheReplyIsAwaited, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const int nBefore = m_server.Connections();
        std::atomic<bool> bStarted{false};
        std::atomic<bool> bClosed{false};
        Clock::duration took{};
        CWaitingDialog dlg(IDD_LOGIN, nullptr);
        dlg.script = [&](CWaitingDialog& d) {
            const auto closeNow = [&] {
                if (bClosed)
                    return;
                AfxGetTopWidget(&d)->close();
                bClosed = true;
            };
            if (row.eWhen == EClose::BeforeTheExchange)
                closeNow();
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, [&] {
                if ((row.eWhen == EClose::BeforeTheSocket && bStarted) ||
                    (row.eWhen == EClose::WhileTheReplyIsAwaited && m_server.Connections() > nBefore))
                    closeNow();
            });
            poll.start(10);
            const Clock::time_point begun = Clock::now();
            RunDialogExchange(&d, [&] {
                bStarted = true;
                // The worker goes on only once the dialog has closed (at most a minute later).
                if (row.eWhen == EClose::BeforeTheSocket)
                    for (const auto until = Clock::now() + std::chrono::seconds(60); !bClosed && Clock::now() < until;)
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                CWebRequest request;
                request.SetRequest("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
                request.Execute("127.0.0.1", static_cast<unsigned short>(m_server.Port()));
            });
            poll.stop();
            took = Clock::now() - begun;
        };
        dlg.DoModal();
        EXPECT_TRUE(bClosed);
        // Unstopped, the exchange would wait a minute for the reply.
        EXPECT_LT(took, std::chrono::seconds(20));
        EXPECT_EQ(m_server.Connections() - nBefore, row.nConnections);
        EXPECT_TRUE(WaitForOnlineWorkers(0));
    }
}
