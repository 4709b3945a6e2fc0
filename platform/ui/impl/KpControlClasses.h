#pragma once

// The standard control classes, each a window class over a Qt widget.

#include "platform/ui/impl/CWndImpl.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>

KpWindowClass* KpButtonClass();
KpWindowClass* KpEditClass();
KpWindowClass* KpStaticClass();
KpWindowClass* KpComboBoxClass();
KpWindowClass* KpListBoxClass();
KpWindowClass* KpDateTimeClass();
KpWindowClass* KpListViewClass();
KpWindowClass* KpToolTipClass();
KpWindowClass* KpStatusBarClass();
KpWindowClass* KpToolBarClass();

/// The one instance of an object the controls of a class share (a style, an event filter), made on
/// first use and deleted with the application.
template <typename Object>
Object* KpSharedObject()
{
    static QPointer<Object> object;
    if (object.isNull()) {
        object = new Object;
        object->setParent(qApp);
    }
    return object.data();
}

/// The widget under the mouse that SetCursor shapes.
QWidget* KpCursorWidget();

/// A parent's answer to WM_CTLCOLORxxx: the text colour it set, its brush and background mode.
struct KpCtlColors {
    COLORREF textBefore = 0; // the context's text colour before the parent answered
    COLORREF text = 0;
    bool solid = false; // a solid brush came back (not null, not the null brush)
    COLORREF brush = 0;
    int bkMode = 0;
};
/// Asks the parent (FALSE: no parent object to ask).
bool KpAskCtlColor(CWndImpl* pImpl, UINT nMessage, KpCtlColors* pOut);

/// Asks the parent for the control's colours (WM_CTLCOLORxxx) and applies the answer to the
/// widget's palette: text colour, and background when a brush other than the null brush comes back.
void KpApplyCtlColor(CWndImpl* pImpl, UINT nMessage);
/// Copies a UTF-8 text into a caller's buffer of nMax bytes; returns the length copied.
LRESULT KpCopyText(const QString& text, LPARAM lParam, WPARAM nMax);

/// A toolkit widget that asks its parent for static-control colours (WM_CTLCOLORSTATIC) each time
/// it paints, as check boxes, radio buttons and static texts do.
template <typename Widget>
class KpCtlColoured : public Widget {
public:
    using Widget::Widget;

protected:
    void paintEvent(QPaintEvent* e) override
    {
        if (CWndImpl* p = KpImplOf(this))
            KpApplyCtlColor(p, WM_CTLCOLORSTATIC);
        // The colours may have changed just now, after the toolkit filled the background.
        if (this->autoFillBackground())
            QPainter(this).fillRect(this->rect(), this->palette().color(QPalette::Window));
        Widget::paintEvent(e);
    }
};
