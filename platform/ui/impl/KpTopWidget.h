#pragma once

// The outer widget of a top-level window: the menu bar (when there is one) above the client area,
// and the window's paint clock. The toolkit asks the window to paint its changes when the event
// loop next runs; the clock lets that happen at most once a screen refresh, in step with the
// refreshes, so that everything that changed meanwhile (views, controls, the time picker) is
// painted together and flushed to the screen once. A window just shown, and UpdateWindow, paint
// at once.

#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class KpTopWidget : public QWidget {
public:
    explicit KpTopWidget(QWidget* pOwner);
    void SetMenuBar(QMenuBar* pBar);
    QMenuBar* MenuBar() const { return m_pMenuBar; }
    /// Places the menu bar and the client area over the whole widget.
    void Place();
    /// Paints what waits now (UpdateWindow).
    void PaintNow();
    /// Lets the next paint come at once: a window was shown, and its first paint is not held.
    void PaintSoon();
    QPointer<QWidget> m_pClient;

protected:
    bool event(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    /// Delivers the toolkit's request to paint, and sets when the next may come.
    void Paint();

    QPointer<QMenuBar> m_pMenuBar;
    QTimer m_clock;
    qint64 m_nNextPaintNs = 0; // on the steady clock: the earliest time of the next paint
    bool m_bSoon = false;
    bool m_bPainting = false;
};

/// The top-level window's widget of a widget inside it (null: none of this layer's).
KpTopWidget* KpTopOf(const QWidget* pWidget);
