#include "platform/ui/CFrameCloseHold.h"

#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/impl/CWndImpl.h"
#include "platform/ui/impl/KpFrameData.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The frame behind a handle, while the window lives.
CFrameWnd* FrameOf(HWND hWnd)
{
    CWnd* p = hWnd != nullptr && ::IsWindow(hWnd) ? CWnd::FromHandlePermanent(hWnd) : nullptr;
    return p != nullptr && p->IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? static_cast<CFrameWnd*>(p) : nullptr;
}

// The window manager's close request (WM_DELETE_WINDOW) reaches a window that a modal window
// blocks, and the toolkit drops it there before the frame sees it. It is noted here for the held
// frames that keep blocked closes, to be carried out when their last hold ends.
class CBlockedCloseWatch : public QAbstractNativeEventFilter {
public:
    std::vector<HWND> frames; // one entry per hold

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE)
            return false;
        const auto* client = static_cast<const xcb_client_message_event_t*>(message);
        if (client->format != 32 || client->data.data32[0] != DeleteAtom())
            return false;
        for (HWND hFrame : frames) {
            CFrameWnd* pFrame = FrameOf(hFrame);
            const QWidget* top = pFrame != nullptr ? AfxGetTopWidget(pFrame) : nullptr;
            const QWindow* window = top != nullptr ? top->windowHandle() : nullptr;
            if (window != nullptr && window->winId() == client->window && QGuiApplication::modalWindow() != nullptr &&
                QGuiApplication::modalWindow() != window) {
                pFrame->FrameData()->closeAsked = true;
                KpFrameData::PostCloseNotices(hFrame);
            }
        }
        return false; // the toolkit goes on as it would
    }

private:
    static xcb_atom_t DeleteAtom()
    {
        static xcb_atom_t atom = [] {
            auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
            xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
            if (connection == nullptr)
                return xcb_atom_t(XCB_ATOM_NONE);
            constexpr const char* kName = "WM_DELETE_WINDOW";
            const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 1,
                                                                    static_cast<uint16_t>(std::strlen(kName)), kName);
            std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(xcb_intern_atom_reply(connection,
                                                                                                       cookie, nullptr),
                                                                                 &std::free);
            return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        }();
        return atom;
    }
};

CBlockedCloseWatch& Watch()
{
    static CBlockedCloseWatch watch;
    return watch;
}

} // namespace

// The box a held close shows: over the frame, and over any modal window of the program, whose
// modality would otherwise take its buttons' presses; its text renewed while it shows.
class CCloseNoticeBox {
public:
    CCloseNoticeBox(QWidget* pFrame, AfxCloseNotice notice) : m_notice(std::move(notice))
    {
        m_pBox = new QMessageBox(pFrame);
        m_pBox->setObjectName(QStringLiteral("closeNotice"));
        // The newest modal window is the one the others leave alone: shown last, the box takes its
        // presses whatever dialog is open.
        m_pBox->setWindowModality(Qt::ApplicationModal);
        m_pBox->setWindowTitle(KpQ(CString(AfxGetAppName())));
        m_pBox->setIcon(QMessageBox::Information);
        m_pStop = m_pBox->addButton(KpQ(m_notice.strStop), QMessageBox::DestructiveRole);
        QPushButton* pWait = m_pBox->addButton(KpQ(m_notice.strWait), QMessageBox::AcceptRole);
        m_pBox->setDefaultButton(pWait);
        m_pBox->setEscapeButton(pWait);
        QObject::connect(m_pBox, &QMessageBox::buttonClicked, m_pBox, [this](QAbstractButton* pButton) {
            if (pButton == m_pStop && m_notice.fnStop)
                m_notice.fnStop();
        });
        m_pRenew = new QTimer(m_pBox);
        QObject::connect(m_pRenew, &QTimer::timeout, m_pBox, [this] { Renew(); });
        QObject::connect(m_pBox, &QDialog::finished, m_pRenew, &QTimer::stop);
    }
    ~CCloseNoticeBox() { delete m_pBox.data(); }
    CCloseNoticeBox(const CCloseNoticeBox&) = delete;
    CCloseNoticeBox& operator=(const CCloseNoticeBox&) = delete;

    void Show()
    {
        if (m_pBox.isNull())
            return;
        // A modal window opened since the box showed would take its presses: shown again, the box
        // is the newest.
        if (m_pBox->isVisible() && QGuiApplication::modalWindow() != m_pBox->windowHandle())
            m_pBox->hide();
        QWindow* pOver = QGuiApplication::modalWindow();
        SetText();
        m_pBox->show();
        // Kept above that window by the window manager, as a dialog of its own.
        if (pOver != nullptr && pOver != m_pBox->windowHandle())
            m_pBox->windowHandle()->setTransientParent(pOver);
        m_pRenew->start(kRenewMs);
        m_pBox->raise();
        m_pBox->activateWindow();
    }

private:
    static constexpr int kRenewMs = 500;

    // The timer's: a box put away is no longer renewed.
    void Renew()
    {
        if (m_pBox.isNull())
            return;
        if (m_pBox->isVisible())
            SetText();
        else
            m_pRenew->stop();
    }
    void SetText()
    {
        if (m_notice.fnText)
            m_pBox->setText(KpQ(m_notice.fnText()));
    }

    AfxCloseNotice m_notice;
    QPointer<QMessageBox> m_pBox; // goes with the frame, should that go first
    QAbstractButton* m_pStop = nullptr;
    QTimer* m_pRenew = nullptr; // the box's
};

void KpFrameData::PostCloseNotices(HWND hFrame)
{
    if (QCoreApplication::instance() == nullptr)
        return;
    QTimer::singleShot(0, QCoreApplication::instance(), [hFrame] {
        if (CFrameWnd* pFrame = FrameOf(hFrame))
            for (const std::function<void()>* pShow : std::vector(pFrame->FrameData()->closeNotices))
                if (std::ranges::find(pFrame->FrameData()->closeNotices, pShow) !=
                    pFrame->FrameData()->closeNotices.end())
                    (*pShow)();
    });
}

CFrameCloseHold::CFrameCloseHold(const CWnd& wnd, bool bKeepBlockedCloses)
{
    if (wnd.m_hWnd == nullptr)
        return;
    if (CFrameWnd* pFrame = FrameOf(wnd.GetTopLevelParent()->m_hWnd)) {
        m_hFrame = pFrame->m_hWnd;
        ++pFrame->FrameData()->closeHolds;
        m_bKeepBlocked = bKeepBlockedCloses && qGuiApp != nullptr;
        if (m_bKeepBlocked) {
            if (Watch().frames.empty())
                qGuiApp->installNativeEventFilter(&Watch());
            Watch().frames.push_back(m_hFrame);
        }
    }
}

bool CFrameCloseHold::CloseAsked() const
{
    const CFrameWnd* pFrame = FrameOf(m_hFrame);
    return pFrame != nullptr && pFrame->FrameData()->closeAsked;
}

void CFrameCloseHold::SetCloseNotice(AfxCloseNotice notice)
{
    CFrameWnd* pFrame = FrameOf(m_hFrame);
    if (pFrame != nullptr)
        std::erase(pFrame->FrameData()->closeNotices, &m_fnShow);
    m_fnShow = nullptr;
    m_pBox.reset();
    QWidget* pTop = pFrame != nullptr ? AfxGetTopWidget(pFrame) : nullptr;
    if (!notice.fnText || pTop == nullptr)
        return;
    m_pBox = std::make_unique<CCloseNoticeBox>(pTop, std::move(notice));
    m_fnShow = [this] { ShowNotice(); };
    pFrame->FrameData()->closeNotices.push_back(&m_fnShow);
    if (pFrame->FrameData()->closeAsked)
        ShowNotice();
}

void CFrameCloseHold::ShowNotice()
{
    if (m_pBox)
        m_pBox->Show();
}

CFrameCloseHold::~CFrameCloseHold()
{
    SetCloseNotice({});
    if (m_bKeepBlocked) {
        auto& frames = Watch().frames;
        frames.erase(std::find(frames.begin(), frames.end(), m_hFrame));
        if (frames.empty() && qGuiApp != nullptr)
            qGuiApp->removeNativeEventFilter(&Watch());
    }
    CFrameWnd* pFrame = FrameOf(m_hFrame);
    if (pFrame == nullptr)
        return;
    KpFrameData& data = *pFrame->FrameData();
    if (--data.closeHolds > 0 || !data.closeAsked)
        return;
    data.closeAsked = false;
    // Posted, not sent: the holder's caller (a pane's button handler) returns before its frame goes.
    pFrame->PostMessage(WM_CLOSE);
}
