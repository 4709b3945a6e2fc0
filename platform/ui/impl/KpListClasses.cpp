// The COMBOBOX and LISTBOX classes.

#include "platform/ui/CComboBox.h"
#include "platform/ui/CListBox.h"
#include "platform/ui/impl/KpControlClasses.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPaintEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionComboBox>

#include <algorithm>
#include <iterator>

namespace {

// Reads a message's string argument as UTF-8; a null lParam counts as an empty string.
QString Arg(LPARAM lParam) { return QString::fromUtf8(lParam != 0 ? reinterpret_cast<LPCTSTR>(lParam) : ""); }

// Sorted lists place a new string after every string that does not compare greater, ignoring case.
int SortedPos(const QStringList& items, const QString& s)
{
    // A scan from the front that stops at the first greater string: "Banana" into "apple",
    // "Cherry" gets position 1. An equal string goes behind those already there, so equal entries
    // keep the order in which they were added.
    int i = 0;
    while (i < items.size() && QString::compare(items[i], s, Qt::CaseInsensitive) <= 0)
        ++i;
    return i;
}

// Finds from the item after nStart, wrapping around; prefix or exact match, ignoring case.
int Find(const QStringList& items, int nStart, const QString& s, bool exact)
{
    const int n = static_cast<int>(items.size());
    for (int k = 1; k <= n; ++k) {
        // With 3 items, nStart = 1 tries 2, 0, 1, so the start item itself comes last. nStart = -1
        // tries 0, 1, 2; adding n keeps the left side of the remainder from going negative.
        const int i = (nStart + k + n) % n;
        if (exact ? QString::compare(items[i], s, Qt::CaseInsensitive) == 0
                  : items[i].startsWith(s, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

// Combo boxes open their list below the field, as on Windows, whatever the toolkit style's habit
// of laying the list over the field.
class KpComboStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* ret) const override
    {
        // A zero for this hint tells QComboBox to drop a list below the field instead of laying a
        // menu-like popup over it.
        if (hint == QStyle::SH_ComboBox_Popup)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, ret);
    }
};

class KpComboBox : public QComboBox {
public:
    // The style object is shared between the boxes; QWidget::setStyle does not take ownership, so
    // a box that goes away leaves it alone.
    explicit KpComboBox(QWidget* pParent) : QComboBox(pParent) { setStyle(KpSharedObject<KpComboStyle>()); }
    void showPopup() override
    {
        // The parent hears of the opening first, so that it can still fill the list before it
        // shows.
        if (CWndImpl* p = KpImplOf(this))
            p->NotifyParentCommand(CBN_DROPDOWN);
        QComboBox::showPopup();
        m_bDropped = true;
    }
    void hidePopup() override
    {
        // The list is closed and the flag cleared before CBN_CLOSEUP goes out, so a parent that
        // asks CB_GETDROPPEDSTATE in its handler gets false.
        QComboBox::hidePopup();
        m_bDropped = false;
        if (CWndImpl* p = KpImplOf(this))
            p->NotifyParentCommand(CBN_CLOSEUP);
    }
    // The field and the arrow as the style lays them out in the box's current size.
    QRect SubControl(QStyle::SubControl part) const
    {
        QStyleOptionComboBox option;
        initStyleOption(&option);
        return style()->subControlRect(QStyle::CC_ComboBox, &option, part, this);
    }
    bool m_bDropped = false;
};

class KpComboClassImpl : public KpWindowClass {
public:
    CWnd* NewWrapper() const override { return new CComboBox; }
    const char* Name() const override { return "ComboBox"; }
    bool PaintsThroughMessages(const CWndImpl*) const override { return false; }

    QWidget* CreateWidget(DWORD dwStyle, const CString&, QWidget* pParent) override
    {
        auto* c = new KpComboBox(pParent);
        // The low two bits of the style hold the kind of box. Only an editable one has a line
        // edit, so lineEdit() is null for CBS_DROPDOWNLIST, and the code below tests for that.
        c->setEditable((dwStyle & 0x3) != CBS_DROPDOWNLIST);
        // Without this, Enter in the field would add the typed text to the list as a new item.
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setMaxVisibleItems(12);
        c->setFocusPolicy((dwStyle & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
        return c;
    }

    void Connect(CWndImpl* p) override
    {
        auto* c = static_cast<QComboBox*>(p->m_pWidget.data());
        // The handlers keep the handle and not p, and look the window up again each time, since it
        // may be gone when a signal arrives.
        const HWND h = p->Handle();
        // Qt sends activated only when the user picks an item, so a selection made by CB_SETCURSEL
        // does not come back to the parent as CBN_SELCHANGE.
        QObject::connect(c, &QComboBox::activated, c, [h](int) {
            if (CWndImpl* q = CWndImpl::FromHandle(h)) {
                q->NotifyParentCommand(CBN_SELCHANGE);
                // The parent may destroy the box while it handles the first notice; q would then
                // dangle, so the handle is checked again before the second.
                if (CWndImpl::FromHandle(h) != nullptr)
                    q->NotifyParentCommand(CBN_SELENDOK);
            }
        });
        if (QLineEdit* e = c->lineEdit()) {
            // textEdited reports typing but not text set by the program, so WM_SETTEXT causes no
            // CBN_EDITCHANGE.
            QObject::connect(e, &QLineEdit::textEdited, e, [h](const QString&) {
                if (CWndImpl* q = CWndImpl::FromHandle(h)) {
                    q->NotifyParentCommand(CBN_EDITUPDATE);
                    if (CWndImpl::FromHandle(h) != nullptr)
                        q->NotifyParentCommand(CBN_EDITCHANGE);
                }
            });
        }
        // A combo box is as high as its closed field; the template height includes the list.
        const int hint = c->sizeHint().height();
        // Only shrinks: a box made 200 high for its list goes down to the field's height, and one
        // already lower keeps its size.
        if (c->height() > hint)
            c->resize(c->width(), hint);
    }

    static QStringList Items(QComboBox* c)
    {
        QStringList out;
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
        return out;
    }

    // A field the program fills shows the start of its text, as long as the user is not typing in it.
    static void ShowTextStart(QComboBox* c)
    {
        // Putting the cursor at 0 scrolls a text longer than the field back to its beginning. With
        // the focus in the field this would move the user's cursor while typing.
        if (QLineEdit* e = c->lineEdit(); e != nullptr && !e->hasFocus())
            e->setCursorPosition(0);
    }

    LRESULT Proc(CWndImpl* p, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        auto* c = static_cast<KpComboBox*>(p->m_pWidget.data());
        // Holds back the box's own signals while the message is handled, so changes made by the
        // program do not look like the user's. The line edit is a separate object and is not
        // covered.
        const QSignalBlocker block(c);
        const int idx = static_cast<int>(static_cast<INT_PTR>(wParam));
        switch (message) {
        case CB_ADDSTRING: {
            const int pos = (p->m_dwStyle & CBS_SORT) ? SortedPos(Items(c), Arg(lParam)) : c->count();
            c->insertItem(pos, Arg(lParam));
            // Qt makes the first item added to an empty box current, which would put its text into
            // the field; an editable box goes back to having no selection.
            if (c->isEditable() && c->count() == 1)
                c->setCurrentIndex(-1);
            return pos;
        }
        case CB_INSERTSTRING: {
            // A position out of range appends: with 3 items both -1 and 7 give 3. The list box
            // below is stricter and accepts only -1 for this.
            const int pos = idx < 0 || idx > c->count() ? c->count() : idx;
            c->insertItem(pos, Arg(lParam));
            return pos;
        }
        case CB_DELETESTRING:
            if (idx < 0 || idx >= c->count())
                return CB_ERR;
            c->removeItem(idx);
            return c->count();
        case CB_RESETCONTENT: c->clear(); return 0;
        case CB_GETCOUNT: return c->count();
        case CB_GETCURSEL: return c->currentIndex();
        case CB_SETCURSEL:
            // An index out of range, -1 included, clears the selection and the text of an editable
            // box, and still returns CB_ERR.
            if (idx < 0 || idx >= c->count()) {
                c->setCurrentIndex(-1);
                if (c->isEditable())
                    c->setEditText(QString());
                return CB_ERR;
            }
            c->setCurrentIndex(idx);
            ShowTextStart(c);
            return idx;
        case CB_GETLBTEXT:
            if (idx < 0 || idx >= c->count())
                return CB_ERR;
            // The message carries no buffer size, so the limit is as good as none; the caller has
            // to make room for the length from CB_GETLBTEXTLEN and a closing zero.
            return KpCopyText(c->itemText(idx), lParam, 0x7FFFFFFF);
        // The length is in UTF-8 bytes and not in characters, to match the bytes copied out: "é"
        // counts as 2.
        case CB_GETLBTEXTLEN: return idx < 0 || idx >= c->count() ? CB_ERR : c->itemText(idx).toUtf8().size();
        case CB_FINDSTRING: return c->count() == 0 ? CB_ERR : Find(Items(c), idx, Arg(lParam), false);
        case CB_FINDSTRINGEXACT: return c->count() == 0 ? CB_ERR : Find(Items(c), idx, Arg(lParam), true);
        case CB_SELECTSTRING: {
            // The search starts behind item wParam, and -1 covers the list from the top. When
            // nothing matches, the selection stays as it was.
            const int i = c->count() == 0 ? -1 : Find(Items(c), idx, Arg(lParam), false);
            if (i >= 0) {
                c->setCurrentIndex(i);
                ShowTextStart(c);
            }
            return i;
        }
        case CB_GETITEMDATA:
            return idx < 0 || idx >= c->count() ? CB_ERR : static_cast<LRESULT>(c->itemData(idx).toLongLong());
        case CB_SETITEMDATA:
            if (idx < 0 || idx >= c->count())
                return CB_ERR;
            // Stored as a 64-bit number, so that a pointer passed as item data comes back whole.
            // An item without data reads as 0.
            c->setItemData(idx, QVariant::fromValue<qlonglong>(lParam));
            return 0;
        case CB_SHOWDROPDOWN:
            // Both calls reach the overrides in KpComboBox, so the parent gets CBN_DROPDOWN and
            // CBN_CLOSEUP here too.
            if (wParam)
                c->showPopup();
            else
                c->hidePopup();
            return TRUE;
        case CB_GETDROPPEDSTATE: return c->m_bDropped;
        case CB_LIMITTEXT:
            if (c->lineEdit() != nullptr)
                c->lineEdit()->setMaxLength(wParam == 0 ? 30000 : static_cast<int>(wParam));
            return TRUE;
        case CB_GETCOMBOBOXINFO: {
            auto* info = reinterpret_cast<COMBOBOXINFO*>(lParam);
            if (info == nullptr)
                return FALSE;
            // QRect's right() and bottom() name the last pixel inside, while a RECT ends one past
            // it: left 10 and width 20 give right() = 29 and a RECT right of 30.
            auto toRect = [](const QRect& r) { return RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1}; };
            // The style's field, where an editable box also puts its line edit (even before it is shown).
            info->rcItem = toRect(c->SubControl(QStyle::SC_ComboBoxEditField));
            info->rcButton = toRect(c->SubControl(QStyle::SC_ComboBoxArrow));
            info->hwndCombo = p->Handle();
            return TRUE;
        }
        case CB_GETEDITSEL:
        case CB_SETEDITSEL: return 0;
        case WM_SETTEXT:
            p->m_strText = lParam != 0 ? reinterpret_cast<LPCTSTR>(lParam) : "";
            if (c->isEditable()) {
                c->setEditText(Arg(lParam));
                ShowTextStart(c);
            } else {
                // Without a field to write in, setting the text means selecting the item with that
                // whole text, ignoring case; if there is none, the selection stays.
                const int i = c->findText(Arg(lParam), Qt::MatchFixedString);
                if (i < 0)
                    return CB_ERR;
                c->setCurrentIndex(i);
            }
            return TRUE;
        case WM_GETTEXT: return KpCopyText(c->currentText(), lParam, wParam);
        case WM_GETTEXTLENGTH: return c->currentText().toUtf8().size();
        case WM_SETFOCUS: p->NotifyParentCommand(CBN_SETFOCUS); return 0;
        case WM_KILLFOCUS: p->NotifyParentCommand(CBN_KILLFOCUS); return 0;
        // Asks the dialog to leave the arrow keys and characters to the box instead of using them
        // to move between controls.
        case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_WANTARROWS;
        default: return KpWindowClass::Proc(p, message, wParam, lParam);
        }
    }
};

// A list box asks its parent for its colours (WM_CTLCOLORLISTBOX) each time it paints.
class KpListWidget : public QListWidget {
public:
    using QListWidget::QListWidget;

protected:
    // The arrow, page, Home and End keys select the line they move to (Left and Right as Up and
    // Down: the list has one column), also where that line is the current one but unselected: just
    // after the list took the focus, Up on the first line or Down on the only one.
    void keyPressEvent(QKeyEvent* e) override
    {
        static constexpr int kMoves[] = {Qt::Key_Up,     Qt::Key_Down,     Qt::Key_Left, Qt::Key_Right,
                                         Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End};
        const bool move = std::find(std::begin(kMoves), std::end(kMoves), e->key()) != std::end(kMoves);
        if (move && (e->key() == Qt::Key_Left || e->key() == Qt::Key_Right)) {
            QKeyEvent vertical(e->type(), e->key() == Qt::Key_Left ? Qt::Key_Up : Qt::Key_Down, e->modifiers(),
                               e->text(), e->isAutoRepeat(), static_cast<quint16>(e->count()));
            QListWidget::keyPressEvent(&vertical);
            e->setAccepted(vertical.isAccepted());
        } else {
            QListWidget::keyPressEvent(e);
        }
        // With Ctrl held, the arrows move the current line without selecting it, and that is left
        // as it is.
        if (!move || (e->modifiers() & Qt::ControlModifier))
            return;
        if (QListWidgetItem* item = currentItem(); item != nullptr && !item->isSelected())
            setCurrentItem(item, QItemSelectionModel::ClearAndSelect);
    }

    void paintEvent(QPaintEvent* e) override
    {
        // The colours are asked for before the rows are drawn, so the base class paints with the
        // parent's answer in the palette.
        if (CWndImpl* p = KpImplOf(this)) {
            KpApplyCtlColor(p, WM_CTLCOLORLISTBOX);
            // The answer may have come after the toolkit filled the background of this paint.
            QPainter(viewport()).fillRect(e->rect(), palette().color(QPalette::Base));
        }
        QListWidget::paintEvent(e);
    }
};

class KpListBoxClassImpl : public KpWindowClass {
public:
    CWnd* NewWrapper() const override { return new CListBox; }
    const char* Name() const override { return "ListBox"; }
    bool PaintsThroughMessages(const CWndImpl*) const override { return false; }

    QWidget* CreateWidget(DWORD dwStyle, const CString&, QWidget* pParent) override
    {
        auto* l = new KpListWidget(pParent);
        l->setSelectionMode(QAbstractItemView::SingleSelection);
        l->setFocusPolicy((dwStyle & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
        l->setUniformItemSizes(true);
        return l;
    }

    void Connect(CWndImpl* p) override
    {
        auto* l = static_cast<QListWidget*>(p->m_pWidget.data());
        const HWND h = p->Handle();
        // After the selection moved: a click makes the row current before it selects it, and the
        // parent reads the selection when notified.
        QObject::connect(l, &QListWidget::itemSelectionChanged, l, [h]() {
            // The style is read when the signal comes and not when it is connected, so a later
            // change to LBS_NOTIFY takes effect.
            if (CWndImpl* q = CWndImpl::FromHandle(h); q != nullptr && (q->m_dwStyle & LBS_NOTIFY))
                q->NotifyParentCommand(LBN_SELCHANGE);
        });
        QObject::connect(l, &QListWidget::itemDoubleClicked, l, [h](QListWidgetItem*) {
            if (CWndImpl* q = CWndImpl::FromHandle(h); q != nullptr && (q->m_dwStyle & LBS_NOTIFY))
                q->NotifyParentCommand(LBN_DBLCLK);
        });
    }

    static QStringList Items(QListWidget* l)
    {
        QStringList out;
        for (int i = 0; i < l->count(); ++i)
            out << l->item(i)->text();
        return out;
    }

    LRESULT Proc(CWndImpl* p, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        auto* l = static_cast<QListWidget*>(p->m_pWidget.data());
        // Without this, LB_SETCURSEL and the other changes made by messages would raise
        // itemSelectionChanged and reach the parent as LBN_SELCHANGE, which is meant for the
        // user's choices.
        const QSignalBlocker block(l);
        const int idx = static_cast<int>(static_cast<INT_PTR>(wParam));
        switch (message) {
        case LB_ADDSTRING: {
            const int pos = (p->m_dwStyle & LBS_SORT) ? SortedPos(Items(l), Arg(lParam)) : l->count();
            l->insertItem(pos, Arg(lParam));
            return pos;
        }
        case LB_INSERTSTRING: {
            // -1 appends; a position past the end is an error, as on Windows.
            if (idx < -1 || idx > l->count())
                return LB_ERR;
            const int pos = idx == -1 ? l->count() : idx;
            l->insertItem(pos, Arg(lParam));
            return pos;
        }
        case LB_DELETESTRING:
            if (idx < 0 || idx >= l->count())
                return LB_ERR;
            // takeItem only takes the item out of the list and hands it over, so it has to be
            // deleted here.
            delete l->takeItem(idx);
            return l->count();
        case LB_RESETCONTENT: l->clear(); return 0;
        case LB_GETCOUNT: return l->count();
        // The current row need not be selected, for instance just after the list took the focus,
        // and then this reports no selection. The row test comes first because currentItem() is
        // null without a current row.
        case LB_GETCURSEL: return l->currentRow() >= 0 && l->currentItem()->isSelected() ? l->currentRow() : LB_ERR;
        case LB_SETCURSEL:
            if (idx < 0 || idx >= l->count()) {
                // Both steps clear the selection for an index out of range as well, but only -1,
                // the request to clear, counts as success and returns 0.
                l->setCurrentRow(-1);
                l->clearSelection();
                return idx == -1 ? 0 : LB_ERR;
            }
            l->setCurrentRow(idx);
            l->scrollToItem(l->item(idx));
            return idx;
        case LB_SETSEL:
            // Here lParam carries the index and wParam the new state, so idx is not used.
            if (LPARAM i = lParam; i >= 0 && i < l->count())
                l->item(static_cast<int>(i))->setSelected(wParam != 0);
            return 0;
        case LB_GETSEL: return idx >= 0 && idx < l->count() && l->item(idx)->isSelected() ? 1 : 0;
        case LB_GETTEXT:
            return idx < 0 || idx >= l->count() ? LB_ERR : KpCopyText(l->item(idx)->text(), lParam, 0x7FFFFFFF);
        case LB_GETTEXTLEN: return idx < 0 || idx >= l->count() ? LB_ERR : l->item(idx)->text().toUtf8().size();
        case LB_FINDSTRING: return l->count() == 0 ? LB_ERR : Find(Items(l), idx, Arg(lParam), false);
        case LB_FINDSTRINGEXACT: return l->count() == 0 ? LB_ERR : Find(Items(l), idx, Arg(lParam), true);
        case LB_SELECTSTRING: {
            const int i = l->count() == 0 ? -1 : Find(Items(l), idx, Arg(lParam), false);
            if (i >= 0)
                l->setCurrentRow(i);
            return i;
        }
        case LB_GETITEMDATA:
            return idx < 0 || idx >= l->count() ? LB_ERR
                                                : static_cast<LRESULT>(l->item(idx)->data(Qt::UserRole).toLongLong());
        case LB_SETITEMDATA:
            if (idx < 0 || idx >= l->count())
                return LB_ERR;
            l->item(idx)->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(lParam));
            return 0;
        case LB_GETTOPINDEX: {
            // The row under a point just inside the top left corner is the first visible one. An
            // empty list has no item there and gives 0.
            QListWidgetItem* top = l->itemAt(2, 2);
            return top != nullptr ? l->row(top) : 0;
        }
        case LB_SETTOPINDEX:
            if (idx >= 0 && idx < l->count())
                l->scrollToItem(l->item(idx), QAbstractItemView::PositionAtTop);
            return 0;
        // The focus notifications come whether or not the list has LBS_NOTIFY, as on Windows.
        case WM_SETFOCUS: p->NotifyParentCommand(LBN_SETFOCUS); return 0;
        case WM_KILLFOCUS: p->NotifyParentCommand(LBN_KILLFOCUS); return 0;
        case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
        default: return KpWindowClass::Proc(p, message, wParam, lParam);
        }
    }
};

} // namespace

// One object serves the combo boxes, made at the first call and kept until the program ends;
// callers must not delete it. What belongs to a single box is kept in its widget and its CWndImpl.
KpWindowClass* KpComboBoxClass()
{
    static KpComboClassImpl cls;
    return &cls;
}

KpWindowClass* KpListBoxClass()
{
    static KpListBoxClassImpl cls;
    return &cls;
}
