#include "platform/ui/CPathLookUpInput.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QPointer>
#include <QTimer>

#include <deque>
#include <memory>
#include <vector>

// The toolkit's own way to offer a key to the shortcuts first, as its input does (exported for its
// test library, declared there): held keys go the way typed ones go.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                               const QString& text, bool autorep, ushort count);

namespace {

// How soon held input is offered again while a box stands over the window it was meant for.
constexpr int kRetryMs = 20;

struct Held {
    QPointer<QWidget> pReceiver;
    std::unique_ptr<QEvent> pEvent;
};

// A list refused a click, shown disabled until the wait ends.
struct Refused {
    QPointer<QWidget> pView;
    QPalette palette;
    bool bOwnPalette;
};

struct Wait {
    QPointer<QWidget> pDialog;
    std::vector<QPointer<QAbstractButton>> cancels;
};

bool IsIn(const QObject* pObject, const QWidget* pAncestor)
{
    for (; pObject != nullptr; pObject = pObject->parent())
        if (pObject == pAncestor)
            return true;
    return false;
}

QAbstractItemView* ViewOf(QObject* pReceiver)
{
    for (; pReceiver != nullptr; pReceiver = pReceiver->parent()) {
        if (auto* pView = qobject_cast<QAbstractItemView*>(pReceiver))
            return pView;
        if (static_cast<QWidget*>(pReceiver)->isWindow())
            return nullptr;
    }
    return nullptr;
}

class CHolder : public QObject {
public:
    CHolder() : QObject(QCoreApplication::instance()) { QCoreApplication::instance()->installEventFilter(this); }

    static CHolder* Get()
    {
        static QPointer<CHolder> pHolder;
        if (pHolder.isNull() && QCoreApplication::instance() != nullptr)
            pHolder = new CHolder;
        return pHolder.data();
    }

    void Begin(QWidget* pDialog)
    {
        Wait wait{pDialog, {}};
        if (pDialog != nullptr) {
            for (auto* pBox : pDialog->findChildren<QDialogButtonBox*>())
                for (QAbstractButton* pButton : pBox->buttons())
                    if (pBox->buttonRole(pButton) == QDialogButtonBox::RejectRole)
                        wait.cancels.emplace_back(pButton);
            if (auto* pCancel = pDialog->findChild<QAbstractButton*>(QStringLiteral("cancelButton")))
                wait.cancels.emplace_back(pCancel);
        }
        m_waits.push_back(std::move(wait));
        m_bDelivering = false; // a key given set this wait going: what comes now is held
    }

    void End()
    {
        m_waits.pop_back();
        if (!m_waits.empty())
            return;
        for (Refused& refused : m_refused)
            if (!refused.pView.isNull()) {
                refused.pView->setPalette(refused.palette);
                if (!refused.bOwnPalette)
                    refused.pView->setAttribute(Qt::WA_SetPalette, false);
            }
        m_refused.clear();
        // Given once the caller has acted on the answer: after its present work.
        if (!m_held.empty())
            QTimer::singleShot(0, this, [this] { Give(); });
    }

    bool IsHolding() const
    {
        if (!m_waits.empty())
            return true;
        if (m_held.empty() || m_bDelivering)
            return false;
        // A box over the window the held input waits for takes the user's input now.
        const QWidget* pFirst = m_held.front().pReceiver;
        return pFirst == nullptr || QApplication::activeModalWidget() == nullptr ||
               QApplication::activeModalWidget() == pFirst->window();
    }

protected:
    bool eventFilter(QObject* pReceiver, QEvent* pEvent) override
    {
        if (!pEvent->spontaneous() || !pReceiver->isWidgetType())
            return false;
        switch (pEvent->type()) {
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return IsHolding() && OnKey(static_cast<QWidget*>(pReceiver), static_cast<QKeyEvent*>(pEvent));
        case QEvent::MouseMove:
            if (static_cast<QMouseEvent*>(pEvent)->buttons() == Qt::NoButton)
                return false; // only the pointer passing
            [[fallthrough]];
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::InputMethod:
            return IsHolding() && OnPointer(static_cast<QWidget*>(pReceiver), pEvent);
        default:
            return false;
        }
    }

private:
    bool OnKey(QWidget* pReceiver, QKeyEvent* pKey)
    {
        // Escape ends the dialog that waits, as its Cancel does.
        if (!m_waits.empty() && pKey->key() == Qt::Key_Escape && pKey->modifiers() == Qt::NoModifier) {
            if (pKey->type() == QEvent::ShortcutOverride) {
                pKey->accept(); // no shortcut takes it: it comes as a key
                return true;
            }
            if (auto* pDialog = qobject_cast<QDialog*>(m_waits.back().pDialog.data());
                pDialog != nullptr && pKey->type() == QEvent::KeyPress && IsIn(pReceiver, pDialog))
                pDialog->reject();
            return true;
        }
        // A key press comes first as the question whether a shortcut is overridden: held then, as
        // the key itself, and no shortcut acts on it now.
        if (pKey->type() == QEvent::ShortcutOverride) {
            pKey->accept();
            Hold(pReceiver, pKey, QEvent::KeyPress);
            m_bPressHeld = true;
            return true;
        }
        if (pKey->type() == QEvent::KeyPress && std::exchange(m_bPressHeld, false))
            return true; // held as its override
        Hold(pReceiver, pKey, pKey->type());
        return true;
    }

    void Hold(QWidget* pReceiver, const QKeyEvent* pKey, QEvent::Type type)
    {
        auto pCopy = std::make_unique<QKeyEvent>(type, pKey->key(), pKey->modifiers(), pKey->nativeScanCode(),
                                                 pKey->nativeVirtualKey(), pKey->nativeModifiers(), pKey->text(),
                                                 pKey->isAutoRepeat(), pKey->count(), pKey->device());
        pCopy->setTimestamp(pKey->timestamp());
        m_held.push_back({pReceiver, std::move(pCopy)});
    }

    bool OnPointer(QWidget* pReceiver, QEvent* pEvent)
    {
        if (!m_waits.empty())
            for (const QPointer<QAbstractButton>& pCancel : m_waits.back().cancels)
                if (pCancel != nullptr && IsIn(pReceiver, pCancel))
                    return false; // Cancel acts at once
        if (QAbstractItemView* pView = ViewOf(pReceiver); pView != nullptr && !m_waits.empty()) {
            Refuse(pView);
            return true;
        }
        m_held.push_back({pReceiver, std::unique_ptr<QEvent>(pEvent->clone())});
        return true;
    }

    void Refuse(QAbstractItemView* pView)
    {
        for (const Refused& refused : m_refused)
            if (refused.pView == pView)
                return;
        m_refused.push_back({pView, pView->palette(), pView->testAttribute(Qt::WA_SetPalette)});
        QPalette shown = pView->palette();
        for (int role = 0; role < QPalette::NColorRoles; ++role)
            for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
                shown.setColor(group, QPalette::ColorRole(role),
                               shown.color(QPalette::Disabled, QPalette::ColorRole(role)));
        pView->setPalette(shown);
    }

    // Gives what was held, in order, each to its receiver while it is shown; those of a window
    // gone are dropped with it. A key given may start another wait: what is left waits for it.
    void Give()
    {
        while (!m_held.empty() && m_waits.empty()) {
            Held& first = m_held.front();
            QWidget* pReceiver = first.pReceiver;
            if (pReceiver == nullptr || !pReceiver->isVisible()) {
                m_held.pop_front();
                continue;
            }
            const QWidget* pModal = QApplication::activeModalWidget();
            if (pModal != nullptr && pModal != pReceiver->window()) {
                QTimer::singleShot(kRetryMs, this, [this] { Give(); }); // after the box in front
                return;
            }
            const std::unique_ptr<QEvent> pEvent = std::move(first.pEvent);
            m_held.pop_front();
            const bool bWasDelivering = std::exchange(m_bDelivering, true);
            Deliver(pReceiver, *pEvent);
            m_bDelivering = bWasDelivering;
        }
    }

    static void Deliver(QWidget* pReceiver, QEvent& event)
    {
        if (event.type() == QEvent::KeyPress) {
            const auto& key = static_cast<const QKeyEvent&>(event);
            if (qt_sendShortcutOverrideEvent(pReceiver, key.timestamp(), key.key(), key.modifiers(), key.text(),
                                             key.isAutoRepeat(), static_cast<ushort>(key.count())))
                return; // a shortcut took it
        }
        QCoreApplication::sendEvent(pReceiver, &event);
    }

    std::vector<Wait> m_waits;
    std::deque<Held> m_held;
    std::vector<Refused> m_refused;
    bool m_bPressHeld = false;  // a key press was held as its override
    bool m_bDelivering = false; // held input is being given
};

} // namespace

void CPathLookUpInput::Begin(QWidget* pDialog)
{
    if (CHolder* pHolder = CHolder::Get())
        pHolder->Begin(pDialog);
}

void CPathLookUpInput::End()
{
    if (CHolder* pHolder = CHolder::Get())
        pHolder->End();
}

bool CPathLookUpInput::IsHolding()
{
    const CHolder* pHolder = CHolder::Get();
    return pHolder != nullptr && pHolder->IsHolding();
}
