// The file dialog's list: its rows put in by parts, their changes told by parts, moved by a sort, a
// folder made or renamed put in its place.

#include "platform/ui/impl/CFolderListModel.h"

#include <QCollator>
#include <QDateTime>
#include <QFile>
#include <QTimer>

#include <algorithm>

namespace {

// The rows of a listing's first part, more than a window shows; each part after is three times as
// large as all those before it. A part costs the view about its own rows, so the first rows show
// at once and 1,000,000 come in a few turns of the event loop.
constexpr int kFirstPart = 4096;
constexpr int kGrowth = 3;
// The most changed rows the view is told of in one turn of the event loop: each is looked for among
// the rows shown (a few milliseconds a part on a quiet machine), and a batch of details may hold
// 100,000.
constexpr std::size_t kChangesPerTurn = 4096;

} // namespace

void CFolderListModel::IndexEntries(const Entries& entries, bool bShowHidden, std::vector<int>& rows,
                  std::vector<int>& atOfId)
{
    int nIds = 0;
    for (const Entry& entry : entries)
        nIds = std::max(nIds, entry.nId + 1);
    atOfId.assign(static_cast<std::size_t>(nIds), -1);
    rows.clear();
    rows.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (const int nId = entries[i].nId; nId >= 0 && static_cast<std::size_t>(nId) < atOfId.size())
            atOfId[nId] = static_cast<int>(i);
        if (bShowHidden || !entries[i].name.startsWith(QLatin1Char('.')))
            rows.push_back(static_cast<int>(i));
    }
}

void CFolderListModel::Index(Indexed indexed)
{
    // Made for the entries as they are now, unless hidden ones were shown or not meanwhile.
    if (indexed.bMade && indexed.bHiddenShown == m_bShowHidden) {
        m_rows = std::move(indexed.rows);
        m_atOfId = std::move(indexed.atOfId);
    } else {
        IndexEntries(m_all, m_bShowHidden, m_rows, m_atOfId);
    }
}

void CFolderListModel::Show(Entries entries, Order order, Indexed indexed)
{
    m_pParts->stop();
    ForgetChanges(); // all its rows are new to the view
    beginResetModel();
    LetGo(m_all);
    m_all = std::move(entries);
    ++m_nListing;
    m_shown = order;
    m_bShown = true;
    m_bListed = false;
    m_nIn = 0;
    Index(std::move(indexed));
    // A folder made is known by an id no entry of the reading has.
    m_nNextId = std::max(m_nNextId, static_cast<int>(m_all.size()));
    endResetModel();
    PutInPart();
    if (!m_bListed)
        m_pParts->start();
}

void CFolderListModel::PutInPart(int nLast)
{
    const int nRows = static_cast<int>(m_rows.size());
    const int nFirst = m_nIn;
    const int nEnd = std::max(std::min(nRows, nFirst + std::max(kFirstPart, kGrowth * nFirst)), std::min(nRows, nLast + 1));
    if (nEnd > nFirst) {
        beginInsertRows(QModelIndex(), nFirst, nEnd - 1);
        m_nIn = nEnd;
        endInsertRows();
    }
    if (m_nIn == nRows) {
        m_pParts->stop();
        m_bListed = true;
        // The view shows the rows in sight again as the last part comes in, with the details come
        // so far: it need not be told of them.
        if (nEnd > nFirst)
            ForgetChanges();
    }
    if (m_fnListed)
        m_fnListed(nFirst);
    // A sort asked for, or made needed by details, while the rows came.
    if (m_bListed)
        SortShown();
}

void CFolderListModel::TellChanges()
{
    // Of the rows changed, those put in, each told once; those that lie together (as the details
    // come in the list's order, most of them) as one range.
    const std::size_t nEnd = std::min(m_changed.size(), m_nChangedTold + kChangesPerTurn);
    std::vector<int> rows;
    rows.reserve(nEnd - m_nChangedTold);
    for (std::size_t i = m_nChangedTold; i < nEnd; ++i) {
        const int nId = m_changed[i];
        if (nId < 0 || static_cast<std::size_t>(nId) >= m_atOfId.size() || m_atOfId[nId] < 0)
            continue;
        const auto row = std::lower_bound(m_rows.begin(), m_rows.end(), m_atOfId[nId]);
        if (row != m_rows.end() && *row == m_atOfId[nId] && row - m_rows.begin() < m_nIn)
            rows.push_back(static_cast<int>(row - m_rows.begin()));
    }
    m_nChangedTold = nEnd;
    if (m_nChangedTold == m_changed.size())
        ForgetChanges();
    std::sort(rows.begin(), rows.end());
    for (std::size_t i = 0; i < rows.size();) {
        std::size_t j = i + 1;
        while (j < rows.size() && rows[j] <= rows[j - 1] + 1)
            ++j;
        emit dataChanged(index(rows[i], 0), index(rows[j - 1], kColumns - 1));
        i = j;
    }
}

void CFolderListModel::ForgetChanges()
{
    m_changed.clear();
    m_nChangedTold = 0;
    m_pChanges->stop();
}

void CFolderListModel::Reorder(Entries entries, Order order, Indexed indexed)
{
    ForgetChanges(); // the view shows every row again
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The rows the view holds on to (the current one, those chosen, an editor's), by their entry.
    const QModelIndexList before = persistentIndexList();
    std::vector<int> ids;
    ids.reserve(before.size());
    for (const QModelIndex& at : before)
        ids.push_back(at.row() < m_nIn ? m_all[m_rows[at.row()]].nId : -1);
    // The sorted copy in place of the entries shown, which are let go of: only the details come
    // since its copy began are carried over, not each entry (a second for 1,000,000).
    Entries gone = std::exchange(m_all, std::move(entries));
    LetGo(gone);
    m_shown = order;
    Index(std::move(indexed));
    for (const CEntryDetail& detail : std::exchange(m_sinceCopy, {}))
        if (static_cast<std::size_t>(detail.nId) < m_atOfId.size() && m_atOfId[detail.nId] >= 0)
            Apply(m_all[m_atOfId[detail.nId]], detail);
    m_nIn = static_cast<int>(m_rows.size());
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i) {
        const int at = ids[i] >= 0 && static_cast<std::size_t>(ids[i]) < m_atOfId.size() ? m_atOfId[ids[i]] : -1;
        const auto row = std::lower_bound(m_rows.begin(), m_rows.end(), at);
        after.push_back(at >= 0 && row != m_rows.end() && *row == at
                            ? index(static_cast<int>(row - m_rows.begin()), before[i].column())
                            : QModelIndex());
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    if (m_fnListed)
        m_fnListed(-1);
}

bool CFolderListModel::Before(const Entry& x, const Entry& y, Order order, const QCollator& collator)
{
    // As Sort orders them: folders first both ways; descending reverses the rest.
    if (x.bFolder != y.bFolder)
        return x.bFolder;
    const Entry& a = order.order == Qt::AscendingOrder ? x : y;
    const Entry& b = order.order == Qt::AscendingOrder ? y : x;
    if (order.column == kSize && a.nBytes != b.nBytes)
        return a.nBytes < b.nBytes;
    if (order.column == kDate && a.msModified != b.msModified)
        return a.msModified < b.msModified;
    if (const int byName = collator.compare(a.name, b.name); byName != 0)
        return byName < 0;
    return a.name < b.name;
}

QModelIndex CFolderListModel::Insert(Entry entry)
{
    QCollator collator(m_locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    const auto at = std::partition_point(m_all.begin(), m_all.end(),
                                         [&](const Entry& each) { return Before(each, entry, m_shown, collator); });
    const int nAt = static_cast<int>(at - m_all.begin());
    const int row = static_cast<int>(std::lower_bound(m_rows.begin(), m_rows.end(), nAt) - m_rows.begin());
    const bool bShown = m_bShowHidden || !entry.name.startsWith(QLatin1Char('.'));
    if (bShown)
        beginInsertRows(QModelIndex(), row, row);
    m_all.insert(at, std::move(entry));
    IndexEntries(m_all, m_bShowHidden, m_rows, m_atOfId);
    m_nIn = static_cast<int>(m_rows.size());
    if (!bShown)
        return {};
    endInsertRows();
    return index(row, kName);
}

QModelIndex CFolderListModel::Add(const QString& name)
{
    // Put in what is shown, whatever is still to come: the rest of its rows at once, a sort
    // under way made again with it, a reading under way (which may have missed it) begun again.
    if (m_bShown && !m_bListed && !m_rows.empty())
        PutInPart(static_cast<int>(m_rows.size()) - 1);
    if (m_pSortJob != nullptr) {
        DropSort();
        m_bOrderStale = true;
    }
    Entry entry;
    entry.bytes = QFile::encodeName(name);
    entry.name = QFile::decodeName(entry.bytes);
    entry.bFolder = true;
    entry.msModified = QDateTime::currentMSecsSinceEpoch();
    // Its own id, by which a sort moves its row with it.
    entry.nId = m_nNextId++;
    const QModelIndex at = Insert(std::move(entry));
    if (m_pListing != nullptr)
        Refresh();
    SortShown();
    return at;
}

QModelIndex CFolderListModel::Rename(const QString& from, const QString& to)
{
    const QModelIndex at = IndexOf(from);
    if (!at.isValid() || !m_bListed || m_pListing != nullptr || m_pSortJob != nullptr)
        return {};
    const int nAt = m_rows[at.row()];
    beginRemoveRows(QModelIndex(), at.row(), at.row());
    Entry entry = std::move(m_all[nAt]);
    m_all.erase(m_all.begin() + nAt);
    IndexEntries(m_all, m_bShowHidden, m_rows, m_atOfId);
    m_nIn = static_cast<int>(m_rows.size());
    endRemoveRows();
    entry.bytes = QFile::encodeName(to);
    entry.name = QFile::decodeName(entry.bytes);
    return Insert(std::move(entry));
}

QModelIndexList CFolderListModel::match(const QModelIndex& start, int role, const QVariant& value, int hits,
                                        Qt::MatchFlags flags) const
{
    // The view's type-to-find asks for the first name that begins with the text typed, from its
    // current row on and round. While rows are still to come, that name may be among them.
    const int nRows = static_cast<int>(m_rows.size());
    if (m_nIn == nRows || role != Qt::DisplayRole || hits != 1 || start.column() != kName ||
        (flags & Qt::MatchTypeMask) != Qt::MatchStartsWith || flags.testFlag(Qt::MatchCaseSensitive))
        return QAbstractTableModel::match(start, role, value, hits, flags);
    const QString text = value.toString();
    const int nFrom = start.isValid() ? start.row() : 0;
    const int nEnd = flags.testFlag(Qt::MatchWrap) ? nFrom + nRows : nRows;
    for (int i = nFrom; i < nEnd; ++i) {
        const int row = i % nRows;
        if (!m_all[m_rows[row]].name.startsWith(text, Qt::CaseInsensitive))
            continue;
        // Found among the rows to come: put in now, as the view is to go to it. The toolkit's
        // match is const; putting rows in changes what is shown, not what is listed.
        if (row >= m_nIn)
            const_cast<CFolderListModel*>(this)->PutInPart(row);
        return {index(row, kName)};
    }
    return {};
}

int CFolderListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

