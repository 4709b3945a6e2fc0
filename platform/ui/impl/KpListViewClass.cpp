// The report-style list view class over QTableWidget: columns, items with sub-items, selection,
// grid lines and full-row selection.

#include "platform/ui/CommCtrl.h"
#include "platform/ui/CListCtrl.h"
#include "platform/ui/impl/KpControlClasses.h"

#include <QHeaderView>
#include <QTableWidget>

#include <algorithm>
#include <vector>

namespace {

struct KpListViewData {
    DWORD dwExStyle = 0;
    COLORREF crBk = 0xFFFFFF;
    COLORREF crText = 0;
    std::vector<int> formats;
};

KpListViewData& Data(CWndImpl* p)
{
    if (!p->m_pClassData)
        p->m_pClassData = std::unique_ptr<void, void (*)(void*)>(new KpListViewData,
                                                                 [](void* d) { delete static_cast<KpListViewData*>(d); });
    return *static_cast<KpListViewData*>(p->m_pClassData.get());
}

QTableWidgetItem* Cell(QTableWidget* t, int row, int col)
{
    QTableWidgetItem* it = t->item(row, col);
    if (it == nullptr) {
        it = new QTableWidgetItem;
        t->setItem(row, col, it);
    }
    return it;
}

Qt::Alignment Align(int fmt)
{
    switch (fmt & LVCFMT_JUSTIFYMASK) {
    case LVCFMT_RIGHT: return Qt::AlignRight | Qt::AlignVCenter;
    case LVCFMT_CENTER: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

class KpListViewClassImpl : public KpWindowClass {
public:
    CWnd* NewWrapper() const override { return new CListCtrl; }
    const char* Name() const override { return "SysListView32"; }
    bool PaintsThroughMessages(const CWndImpl*) const override { return false; }

    QWidget* CreateWidget(DWORD dwStyle, const CString&, QWidget* pParent) override
    {
        auto* t = new QTableWidget(pParent);
        t->setColumnCount(0);
        t->verticalHeader()->hide();
        t->setShowGrid(false);
        t->setEditTriggers(QAbstractItemView::NoEditTriggers);
        t->setSelectionBehavior(QAbstractItemView::SelectItems);
        t->setSelectionMode((dwStyle & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection
                                                      : QAbstractItemView::ExtendedSelection);
        t->horizontalHeader()->setVisible(!(dwStyle & LVS_NOCOLUMNHEADER));
        t->horizontalHeader()->setSectionsClickable(!(dwStyle & LVS_NOSORTHEADER));
        t->horizontalHeader()->setHighlightSections(false);
        t->verticalHeader()->setDefaultSectionSize(t->fontMetrics().height() + 4);
        t->setFocusPolicy((dwStyle & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
        return t;
    }

    void Connect(CWndImpl* p) override
    {
        auto* t = static_cast<QTableWidget*>(p->m_pWidget.data());
        const HWND h = p->Handle();
        QObject::connect(t->selectionModel(), &QItemSelectionModel::selectionChanged, t, [h, t]() {
            CWndImpl* q = CWndImpl::FromHandle(h);
            if (q == nullptr)
                return;
            NMLISTVIEW n{};
            n.iItem = t->currentRow();
            n.uChanged = LVIF_STATE;
            n.uNewState = LVIS_SELECTED | LVIS_FOCUSED;
            q->NotifyParent(LVN_ITEMCHANGED, &n.hdr);
        });
        QObject::connect(t, &QTableWidget::cellClicked, t, [h](int row, int col) {
            if (CWndImpl* q = CWndImpl::FromHandle(h)) {
                NMITEMACTIVATE n{};
                n.iItem = row;
                n.iSubItem = col;
                q->NotifyParent(NM_CLICK, &n.hdr);
            }
        });
        QObject::connect(t, &QTableWidget::cellDoubleClicked, t, [h](int row, int col) {
            if (CWndImpl* q = CWndImpl::FromHandle(h)) {
                NMITEMACTIVATE n{};
                n.iItem = row;
                n.iSubItem = col;
                q->NotifyParent(NM_DBLCLK, &n.hdr);
            }
        });
        QObject::connect(t->horizontalHeader(), &QHeaderView::sectionClicked, t, [h](int col) {
            if (CWndImpl* q = CWndImpl::FromHandle(h)) {
                NMLISTVIEW n{};
                n.iItem = -1;
                n.iSubItem = col;
                q->NotifyParent(LVN_COLUMNCLICK, &n.hdr);
            }
        });
    }

    static void ApplyExStyle(QTableWidget* t, DWORD ex)
    {
        t->setShowGrid(ex & LVS_EX_GRIDLINES);
        t->setSelectionBehavior((ex & LVS_EX_FULLROWSELECT) ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    }

    LRESULT Proc(CWndImpl* p, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        auto* t = static_cast<QTableWidget*>(p->m_pWidget.data());
        KpListViewData& d = Data(p);
        const int idx = static_cast<int>(static_cast<INT_PTR>(wParam));
        switch (message) {
        case LVM_INSERTCOLUMNA: {
            auto* c = reinterpret_cast<const LVCOLUMN*>(lParam);
            const int pos = std::clamp(idx, 0, t->columnCount());
            t->insertColumn(pos);
            const int fmt = (c->mask & LVCF_FMT) ? c->fmt : LVCFMT_LEFT;
            d.formats.insert(d.formats.begin() + pos, fmt);
            auto* hdr = new QTableWidgetItem((c->mask & LVCF_TEXT) && c->pszText ? QString::fromUtf8(c->pszText) : QString());
            hdr->setTextAlignment(Align(fmt));
            t->setHorizontalHeaderItem(pos, hdr);
            if (c->mask & LVCF_WIDTH)
                t->setColumnWidth(pos, c->cx);
            return pos;
        }
        case LVM_DELETECOLUMN:
            if (idx < 0 || idx >= t->columnCount())
                return FALSE;
            t->removeColumn(idx);
            d.formats.erase(d.formats.begin() + idx);
            return TRUE;
        case LVM_GETCOLUMNA: {
            auto* c = reinterpret_cast<LVCOLUMN*>(lParam);
            if (idx < 0 || idx >= t->columnCount())
                return FALSE;
            if (c->mask & LVCF_FMT)
                c->fmt = d.formats[static_cast<size_t>(idx)];
            if (c->mask & LVCF_WIDTH)
                c->cx = t->columnWidth(idx);
            if ((c->mask & LVCF_TEXT) && c->pszText)
                KpCopyText(t->horizontalHeaderItem(idx)->text(), reinterpret_cast<LPARAM>(c->pszText), c->cchTextMax);
            if (c->mask & LVCF_SUBITEM)
                c->iSubItem = idx;
            if (c->mask & LVCF_ORDER)
                c->iOrder = t->horizontalHeader()->visualIndex(idx);
            return TRUE;
        }
        case LVM_SETCOLUMNA: {
            auto* c = reinterpret_cast<const LVCOLUMN*>(lParam);
            if (idx < 0 || idx >= t->columnCount())
                return FALSE;
            if ((c->mask & LVCF_TEXT) && c->pszText)
                t->horizontalHeaderItem(idx)->setText(QString::fromUtf8(c->pszText));
            if (c->mask & LVCF_WIDTH)
                t->setColumnWidth(idx, c->cx);
            if (c->mask & LVCF_FMT) {
                d.formats[static_cast<size_t>(idx)] = c->fmt;
                t->horizontalHeaderItem(idx)->setTextAlignment(Align(c->fmt));
            }
            return TRUE;
        }
        case LVM_GETCOLUMNWIDTH: return idx < 0 || idx >= t->columnCount() ? 0 : t->columnWidth(idx);
        case LVM_SETCOLUMNWIDTH:
            if (idx < 0 || idx >= t->columnCount())
                return FALSE;
            if (static_cast<int>(lParam) < 0)
                t->resizeColumnToContents(idx);
            else
                t->setColumnWidth(idx, static_cast<int>(lParam));
            return TRUE;
        case LVM_INSERTITEMA: {
            auto* it = reinterpret_cast<const LVITEM*>(lParam);
            if (it->iItem < 0)
                return -1;
            const int row = std::min(it->iItem, t->rowCount());
            t->insertRow(row);
            for (int c = 0; c < t->columnCount(); ++c)
                Cell(t, row, c)->setTextAlignment(Align(d.formats[static_cast<size_t>(c)]));
            if ((it->mask & LVIF_TEXT) && it->pszText != nullptr && it->pszText != LPSTR_TEXTCALLBACK && t->columnCount() > 0)
                Cell(t, row, 0)->setText(QString::fromUtf8(it->pszText));
            if ((it->mask & LVIF_PARAM) && t->columnCount() > 0)
                Cell(t, row, 0)->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(it->lParam));
            return row;
        }
        case LVM_DELETEITEM:
            if (idx < 0 || idx >= t->rowCount())
                return FALSE;
            t->removeRow(idx);
            return TRUE;
        case LVM_DELETEALLITEMS: t->setRowCount(0); return TRUE;
        case LVM_GETITEMCOUNT: return t->rowCount();
        case LVM_SETITEMCOUNT: return TRUE;
        case LVM_GETITEMA:
        case LVM_SETITEMA: {
            auto* it = reinterpret_cast<LVITEM*>(lParam);
            if (it->iItem < 0 || it->iItem >= t->rowCount() || it->iSubItem < 0 || it->iSubItem >= t->columnCount())
                return FALSE;
            QTableWidgetItem* cell = Cell(t, it->iItem, it->iSubItem);
            if (message == LVM_SETITEMA) {
                if ((it->mask & LVIF_TEXT) && it->pszText != nullptr && it->pszText != LPSTR_TEXTCALLBACK)
                    cell->setText(QString::fromUtf8(it->pszText));
                if (it->mask & LVIF_PARAM)
                    Cell(t, it->iItem, 0)->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(it->lParam));
                if (it->mask & LVIF_STATE)
                    SetState(t, it->iItem, it->state, it->stateMask);
                return TRUE;
            }
            if ((it->mask & LVIF_TEXT) && it->pszText != nullptr)
                KpCopyText(cell->text(), reinterpret_cast<LPARAM>(it->pszText), it->cchTextMax);
            if (it->mask & LVIF_PARAM)
                it->lParam = static_cast<LPARAM>(Cell(t, it->iItem, 0)->data(Qt::UserRole).toLongLong());
            if (it->mask & LVIF_STATE)
                it->state = State(t, it->iItem) & it->stateMask;
            return TRUE;
        }
        case LVM_GETITEMTEXTA: {
            auto* it = reinterpret_cast<LVITEM*>(lParam);
            if (idx < 0 || idx >= t->rowCount() || it->iSubItem < 0 || it->iSubItem >= t->columnCount())
                return 0;
            return KpCopyText(Cell(t, idx, it->iSubItem)->text(), reinterpret_cast<LPARAM>(it->pszText), it->cchTextMax);
        }
        case LVM_SETITEMTEXTA: {
            auto* it = reinterpret_cast<const LVITEM*>(lParam);
            if (idx < 0 || idx >= t->rowCount() || it->iSubItem < 0 || it->iSubItem >= t->columnCount())
                return FALSE;
            Cell(t, idx, it->iSubItem)->setText(QString::fromUtf8(it->pszText ? it->pszText : ""));
            return TRUE;
        }
        case LVM_SETITEMSTATE: {
            auto* it = reinterpret_cast<const LVITEM*>(lParam);
            if (idx == -1) {
                for (int r = 0; r < t->rowCount(); ++r)
                    SetState(t, r, it->state, it->stateMask);
                return TRUE;
            }
            if (idx < 0 || idx >= t->rowCount())
                return FALSE;
            SetState(t, idx, it->state, it->stateMask);
            return TRUE;
        }
        case LVM_GETITEMSTATE: return idx < 0 || idx >= t->rowCount() ? 0 : State(t, idx) & static_cast<UINT>(lParam);
        case LVM_GETNEXTITEM: {
            const int flags = static_cast<int>(LOWORD(lParam));
            for (int r = idx + 1; r < t->rowCount(); ++r) {
                const UINT s = State(t, r);
                if (flags == LVNI_ALL || ((flags & LVNI_SELECTED) && (s & LVIS_SELECTED)) ||
                    ((flags & LVNI_FOCUSED) && (s & LVIS_FOCUSED)))
                    return r;
            }
            return -1;
        }
        case LVM_GETSELECTEDCOUNT: {
            int n = 0;
            for (int r = 0; r < t->rowCount(); ++r)
                n += (State(t, r) & LVIS_SELECTED) ? 1 : 0;
            return n;
        }
        case LVM_FINDITEMA: {
            auto* f = reinterpret_cast<const LVFINDINFO*>(lParam);
            for (int r = idx + 1; r < t->rowCount(); ++r) {
                if ((f->flags & LVFI_PARAM) && t->columnCount() > 0 &&
                    Cell(t, r, 0)->data(Qt::UserRole).toLongLong() == f->lParam)
                    return r;
                if ((f->flags & LVFI_STRING) && t->columnCount() > 0 &&
                    Cell(t, r, 0)->text().compare(QString::fromUtf8(f->psz), Qt::CaseInsensitive) == 0)
                    return r;
            }
            return -1;
        }
        case LVM_SETEXTENDEDLISTVIEWSTYLE: {
            const DWORD old = d.dwExStyle;
            const DWORD mask = wParam == 0 ? 0xFFFFFFFFu : static_cast<DWORD>(wParam);
            d.dwExStyle = (old & ~mask) | (static_cast<DWORD>(lParam) & mask);
            ApplyExStyle(t, d.dwExStyle);
            return old;
        }
        case LVM_GETEXTENDEDLISTVIEWSTYLE: return d.dwExStyle;
        case LVM_SETBKCOLOR:
        case LVM_SETTEXTBKCOLOR:
        case LVM_SETTEXTCOLOR: {
            QPalette pal = t->palette();
            const auto c = static_cast<COLORREF>(lParam);
            const QColor q(GetRValue(c), GetGValue(c), GetBValue(c));
            if (message == LVM_SETTEXTCOLOR) {
                d.crText = c;
                pal.setColor(QPalette::Text, q);
            } else {
                if (message == LVM_SETBKCOLOR)
                    d.crBk = c;
                pal.setColor(QPalette::Base, q);
            }
            t->setPalette(pal);
            return TRUE;
        }
        case LVM_GETBKCOLOR: return d.crBk;
        case LVM_ENSUREVISIBLE:
            if (idx >= 0 && idx < t->rowCount() && t->columnCount() > 0)
                t->scrollToItem(Cell(t, idx, 0));
            return TRUE;
        case LVM_GETTOPINDEX: return std::max(0, t->rowAt(0));
        case LVM_GETCOUNTPERPAGE: return std::max(1, t->viewport()->height() / std::max(1, t->verticalHeader()->defaultSectionSize()));
        case LVM_GETITEMRECT:
        case LVM_GETSUBITEMRECT: {
            auto* rc = reinterpret_cast<RECT*>(lParam);
            if (idx < 0 || idx >= t->rowCount() || rc == nullptr)
                return FALSE;
            const int col = message == LVM_GETSUBITEMRECT ? rc->top : 0;
            QRect r = t->visualRect(t->model()->index(idx, std::clamp(col, 0, std::max(0, t->columnCount() - 1))));
            if (message == LVM_GETITEMRECT)
                r = QRect(0, r.top(), t->viewport()->width(), r.height());
            r.translate(t->viewport()->pos());
            *rc = RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
            return TRUE;
        }
        case LVM_HITTEST: {
            auto* hi = reinterpret_cast<LVHITTESTINFO*>(lParam);
            const QPoint pt = QPoint(hi->pt.x, hi->pt.y) - t->viewport()->pos();
            const QModelIndex m = t->indexAt(pt);
            hi->iItem = m.isValid() ? m.row() : -1;
            hi->iSubItem = m.isValid() ? m.column() : 0;
            hi->flags = m.isValid() ? LVHT_ONITEMLABEL : LVHT_NOWHERE;
            return hi->iItem;
        }
        case LVM_SORTITEMS: {
            auto cmp = reinterpret_cast<PFNLVCOMPARE>(lParam);
            std::vector<std::vector<QTableWidgetItem*>> rows;
            for (int r = 0; r < t->rowCount(); ++r) {
                std::vector<QTableWidgetItem*> cells;
                for (int c = 0; c < t->columnCount(); ++c)
                    cells.push_back(t->takeItem(r, c));
                rows.push_back(cells);
            }
            const auto param = [](const std::vector<QTableWidgetItem*>& row) {
                return row.empty() || row[0] == nullptr ? 0 : static_cast<LPARAM>(row[0]->data(Qt::UserRole).toLongLong());
            };
            std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
                return cmp(param(a), param(b), static_cast<LPARAM>(wParam)) < 0;
            });
            for (int r = 0; r < static_cast<int>(rows.size()); ++r)
                for (int c = 0; c < t->columnCount(); ++c)
                    t->setItem(r, c, rows[static_cast<size_t>(r)][static_cast<size_t>(c)]);
            return TRUE;
        }
        case WM_SETFOCUS: p->NotifyParent(NM_SETFOCUS); return 0;
        case WM_KILLFOCUS: p->NotifyParent(NM_KILLFOCUS); return 0;
        case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
        default: return KpWindowClass::Proc(p, message, wParam, lParam);
        }
    }

    static UINT State(QTableWidget* t, int row)
    {
        UINT s = 0;
        if (t->selectionModel()->isRowSelected(row, QModelIndex()) ||
            (t->columnCount() > 0 && t->item(row, 0) != nullptr && t->item(row, 0)->isSelected()))
            s |= LVIS_SELECTED;
        if (t->currentRow() == row)
            s |= LVIS_FOCUSED;
        return s;
    }

    static void SetState(QTableWidget* t, int row, UINT state, UINT mask)
    {
        if (mask & LVIS_SELECTED) {
            const auto flag = (state & LVIS_SELECTED) ? QItemSelectionModel::Select : QItemSelectionModel::Deselect;
            t->selectionModel()->select(t->model()->index(row, 0), flag | QItemSelectionModel::Rows);
        }
        if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED))
            t->selectionModel()->setCurrentIndex(t->model()->index(row, 0), QItemSelectionModel::NoUpdate);
    }
};

} // namespace

KpWindowClass* KpListViewClass()
{
    static KpListViewClassImpl cls;
    return &cls;
}
