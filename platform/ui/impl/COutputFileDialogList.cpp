// The "..." file dialog's list as it is seen: its columns' widths and its rows' height.

#include "platform/ui/impl/COutputFileDialog.h"

#include "platform/l10n/LaRuntime.h"
#include "platform/ui/impl/CFolderListModel.h"

#include <QDateTime>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTreeView>

#include <algorithm>
#include <utility>

namespace {

QString Tr(const char* pszEnglish) { return QString::fromUtf8(static_cast<LPCTSTR>(LaGetStr(pszEnglish))); }

// Every row as high. The list takes its rows' height from its first row (its rows are not measured
// one by one), and that row's height from its icon, its texts and an editor open in it: a new
// folder's name, in the first row of a folder of files, made every row as high as its editor.
class KpRowHeightDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void SetHeight(int nHeight) { m_nHeight = nHeight; }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QSize size = QStyledItemDelegate::sizeHint(option, index);
        return m_nHeight > 0 ? QSize(size.width(), m_nHeight) : size;
    }

private:
    int m_nHeight = 0;
};

} // namespace

void COutputFileDialog::FitRows()
{
    auto* pDelegate = dynamic_cast<KpRowHeightDelegate*>(m_pView->itemDelegate());
    if (pDelegate == nullptr) {
        pDelegate = new KpRowHeightDelegate(m_pView);
        m_pView->setItemDelegate(pDelegate);
    }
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
    pDelegate->SetHeight(nHeight);
    m_pView->doItemsLayout();
}

// Each column as wide as its header and its widest text: the month with the longest name, the
// longest size. The names take what is left, at any width of the dialog.
void COutputFileDialog::FitColumns()
{
    QHeaderView* pHeader = m_pView->header();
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
    int widestKind = 0;
    for (const char* pszKind : {"Folder", "File", "Broken link"})
        widestKind = std::max(widestKind, metrics.horizontalAdvance(Tr(pszKind)));
    using Column = CFolderListModel::Column;
    const std::pair<Column, int> kWidths[] = {{CFolderListModel::kSize, widestSize},
                                              {CFolderListModel::kKind, widestKind},
                                              {CFolderListModel::kDate, widestDate}};
    for (const auto& [column, width] : kWidths)
        pHeader->resizeSection(column, std::max(pHeader->sectionSizeHint(column), width + margins));
}
