// The "..." file dialog's list as it is seen: a table of one row height, its columns' widths.

#include "platform/ui/impl/COutputFileDialog.h"

#include "platform/l10n/LaRuntime.h"
#include "platform/ui/CPathLookUpPending.h"
#include "platform/ui/impl/CFolderListModel.h"

#include <QDateTime>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QTableView>

#include <algorithm>
#include <utility>

namespace {

QString Tr(const char* pszEnglish) { return QString::fromUtf8(static_cast<LPCTSTR>(LaGetStr(pszEnglish))); }

// A row chosen is marked whole by its highlight: its name cell, where the focus stays, draws no
// frame of its own inside it. A row with the focus and not chosen keeps the frame, the one mark
// of where the keys act.
class KpRowMarkDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* pPainter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem plain(option);
        if (plain.state & QStyle::State_Selected)
            plain.state &= ~QStyle::State_HasFocus;
        QStyledItemDelegate::paint(pPainter, plain, index);
    }
};

} // namespace

void COutputFileDialog::MakeList()
{
    // A table, not a tree: its rows are all one height, known without a row being looked at, so
    // that the 1,000,000 rows of a large folder cost the window nothing to put in, sort or tell of
    // beyond those in sight. A tree view lays out every row it holds at each change.
    m_pView = new QTableView(this);
    m_pView->setObjectName(QStringLiteral("fileList"));
    m_pView->setModel(m_pModel);
    m_pView->setItemDelegate(new KpRowMarkDelegate(m_pView));
    m_pView->setShowGrid(false);
    m_pView->setWordWrap(false);
    m_pView->setCornerButtonEnabled(false);
    m_pView->setTabKeyNavigation(false); // Tab goes on to the name field
    m_pView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pView->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_pView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pView->setContextMenuPolicy(Qt::CustomContextMenu);
    m_pView->verticalHeader()->hide();
    m_pView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    QHeaderView* pHeader = m_pView->horizontalHeader();
    pHeader->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    pHeader->setHighlightSections(false); // a row chosen would mark every column's title
    pHeader->setStretchLastSection(false);
    pHeader->setSectionResizeMode(CFolderListModel::kName, QHeaderView::Stretch);
    m_pView->setSortingEnabled(true);
    m_pView->sortByColumn(CFolderListModel::kName, Qt::AscendingOrder);
    m_pModel->SetOnReading([this](bool bReading) { ShowReading(bReading); });
    // The focus stays on a row's name, wherever the row is clicked and whatever arrow is pressed,
    // as in a list of files: typing a name's first letters finds it from there.
    connect(m_pView->selectionModel(), &QItemSelectionModel::currentColumnChanged, this,
            [this](const QModelIndex& at) {
                if (at.isValid() && at.column() != CFolderListModel::kName)
                    m_pView->selectionModel()->setCurrentIndex(at.siblingAtColumn(CFolderListModel::kName),
                                                               QItemSelectionModel::NoUpdate);
            });
}

void COutputFileDialog::ShowReading(bool bReading)
{
    // A folder of 1,000,000 files takes seconds to read: its list, empty meanwhile, is not to be
    // taken for an empty folder, in which a name typed would overwrite nothing.
    if (bReading)
        m_pView->viewport()->setCursor(Qt::BusyCursor);
    else
        m_pView->viewport()->unsetCursor();
    m_pPending->SetRestingLine(bReading ? static_cast<LPCTSTR>(LaGetStr("Reading the folder...")) : "");
}

void COutputFileDialog::FitRows()
{
    // The font's line and the list's icon size, with the style's margins round them, or the
    // editor of a name, whichever is higher.
    QStyleOptionViewItem option;
    option.initFrom(m_pView);
    option.font = m_pView->font();
    option.fontMetrics = QFontMetrics(option.font);
    option.features = QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration;
    option.text = QStringLiteral("Ag");
    option.decorationSize = m_pView->iconSize().isValid()
                                ? m_pView->iconSize()
                                : QSize(1, 1) * m_pView->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, m_pView);
    QLineEdit editor;
    editor.setFont(option.font);
    const int nHeight = std::max(
        m_pView->style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), m_pView).height(),
        editor.sizeHint().height());
    QHeaderView* pRows = m_pView->verticalHeader();
    pRows->setMinimumSectionSize(nHeight);
    pRows->setDefaultSectionSize(nHeight);
}

// Each column as wide as its header and its widest text: the month with the longest name, the
// longest size. The names take what is left, at any width of the dialog.
void COutputFileDialog::FitColumns()
{
    QHeaderView* pHeader = m_pView->horizontalHeader();
    const QFontMetrics metrics(m_pView->font());
    const QLocale locale = AfxProgramLocale();
    const QString dateFormat = AfxFileDateFormat();
    const int margins = 4 * m_pView->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_pView) +
                        metrics.averageCharWidth() * 2;
    int widestDate = 0;
    for (int month = 1; month <= 12; ++month)
        widestDate = std::max(widestDate,
                              metrics.horizontalAdvance(
                                  locale.toString(QDateTime(QDate(2026, month, 28), QTime(23, 58)), dateFormat)));
    int widestSize = 0;
    for (const qint64 nBytes : {qint64{999}, qint64{999'900}, qint64{999'900'000}, qint64{999'900'000'000}})
        widestSize = std::max(widestSize, metrics.horizontalAdvance(AfxFileSizeText(nBytes)));
    // A broken link's kind, seldom listed and told by its icon too, may be cut: in Russian or
    // German it is as wide as most names, whose room it would take in every folder.
    int widestKind = 0;
    for (const char* pszKind : {"Folder", "File"})
        widestKind = std::max(widestKind, metrics.horizontalAdvance(Tr(pszKind)));
    using Column = CFolderListModel::Column;
    const std::pair<Column, int> kWidths[] = {{CFolderListModel::kSize, widestSize},
                                              {CFolderListModel::kKind, widestKind},
                                              {CFolderListModel::kDate, widestDate}};
    for (const auto& [column, width] : kWidths)
        pHeader->resizeSection(column, std::max(pHeader->sectionSizeHint(column), width + margins));
}
