#include "platform/ui/impl/KpTopWidget.h"

#include <QEvent>
#include <QMenuBar>
#include <QScreen>

#include <algorithm>
#include <chrono>

namespace {

// The refresh rates the screen's own figure is held to.
constexpr double kMinFrameRate = 30.0;
constexpr double kMaxFrameRate = 240.0;
// How early the clock may deliver a paint that is still taken as on time.
constexpr qint64 kClockSlackNs = 1'000'000;

qint64 SteadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

KpTopWidget::KpTopWidget(QWidget* pOwner) : QWidget(pOwner, pOwner != nullptr ? Qt::Dialog : Qt::Window)
{
    m_clock.setSingleShot(true);
    m_clock.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_clock, &QTimer::timeout, this, [this] { Paint(); });
}

void KpTopWidget::SetMenuBar(QMenuBar* pBar)
{
    m_pMenuBar = pBar;
    Place();
}

void KpTopWidget::Place()
{
    const int mbh = m_pMenuBar && !m_pMenuBar->isHidden() ? m_pMenuBar->sizeHint().height() : 0;
    if (m_pMenuBar)
        m_pMenuBar->setGeometry(0, 0, width(), mbh);
    if (m_pClient)
        m_pClient->setGeometry(0, mbh, width(), std::max(0, height() - mbh));
}

void KpTopWidget::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    Place();
}

bool KpTopWidget::event(QEvent* e)
{
    if (e->type() != QEvent::UpdateRequest)
        return QWidget::event(e);
    // The toolkit asks for its paint: now when due, else when the clock says so.
    if (m_clock.isActive())
        return true; // delivered with the one that waits
    const qint64 now = SteadyNs();
    if (m_bSoon || now >= m_nNextPaintNs)
        Paint();
    else // the timer counts whole milliseconds: rounded up, it never fires before the paint is due
        m_clock.start(std::chrono::ceil<std::chrono::milliseconds>(std::chrono::nanoseconds(m_nNextPaintNs - now)));
    return true;
}

void KpTopWidget::Paint()
{
    if (m_bPainting)
        return; // asked for within the paint: what changed meanwhile is asked for again after it
    const QScreen* pScreen = screen();
    const double rate = pScreen != nullptr ? std::clamp(pScreen->refreshRate(), kMinFrameRate, kMaxFrameRate) : 60.0;
    const auto period = static_cast<qint64>(1e9 / rate);
    // In step with the refreshes while paints keep coming (the clock may come a little early);
    // from now after a pause.
    const qint64 now = SteadyNs();
    const qint64 late = now - m_nNextPaintNs;
    m_nNextPaintNs = !m_bSoon && late > -kClockSlackNs && late < period ? m_nNextPaintNs + period : now + period;
    m_bSoon = false;
    QEvent request(QEvent::UpdateRequest);
    m_bPainting = true;
    QWidget::event(&request);
    m_bPainting = false;
}

void KpTopWidget::PaintNow()
{
    m_clock.stop();
    Paint();
}

void KpTopWidget::PaintSoon()
{
    m_bSoon = true;
    if (m_clock.isActive())
        m_clock.start(0);
}

KpTopWidget* KpTopOf(const QWidget* pWidget)
{
    return pWidget != nullptr ? dynamic_cast<KpTopWidget*>(pWidget->window()) : nullptr;
}
