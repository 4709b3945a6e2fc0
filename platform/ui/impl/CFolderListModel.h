#pragma once

/// The file dialog's list of one folder. The folder is read and sorted on a thread of its own
/// (CPathLookUp), and one on a mount that stopped answering simply never lists. The sorted list is
/// put into the model in parts, one each turn of the event loop, and made ready for it on that
/// thread, so that the window answers between the parts and the first rows show at once. Names come
/// first, with the kind the folder gives them; each entry's details (size, date, where a link
/// leads) are filled in after (FolderDetails.h), in the list's order, so that an entry that does
/// not answer holds only its own row; the view is told of the rows changed only, by parts, as each
/// is found among the rows shown. A sort, asked for by the list's header or by details that change
/// the order, is done off the thread too, on a copy of the entries made by parts, and swapped in
/// whole with the details come meanwhile: the rows move where they go, so that the row chosen, and
/// an editor open in a row, stay with their entry. Kinds, sizes and dates are written in the
/// program's language; no entry is opened.

#include "platform/ui/impl/FolderDetails.h"

#include <QAbstractTableModel>
#include <QElapsedTimer>
#include <QIcon>
#include <QLocale>

#include <functional>
#include <memory>
#include <vector>

class QCollator;
class QTimer;

class CFolderListModel : public QAbstractTableModel {
public:
    enum Column { kName, kSize, kKind, kDate, kColumns };
    /// An entry's whole path.
    static constexpr int kPathRole = Qt::UserRole + 1;

    explicit CFolderListModel(QObject* pParent);
    ~CFolderListModel() override;

    /// Lists folder in place of the one shown; the list is empty until the listing comes.
    void SetFolder(const QString& folder);
    /// Reads the folder shown again.
    void Refresh();
    /// Puts a folder just made in the folder shown in its place in the list at once, without
    /// reading the folder again (but for a reading under way, begun again); its row, or invalid
    /// when it is hidden.
    QModelIndex Add(const QString& name);
    /// Gives the entry named from the name to, in its place in the list; its row, or invalid as Add.
    QModelIndex Rename(const QString& from, const QString& to);
    const QString& Folder() const { return m_folder; }
    /// Whether the list holds all of the folder's entries.
    bool IsListed() const { return m_bListed; }
    /// Called each time rows of a listing have been put in (nFirstNew: the first of them; the
    /// rows before it are as they were) and, with nFirstNew -1, each time a sort has moved them.
    void SetOnListed(std::function<void(int nFirstNew)> fnListed) { m_fnListed = std::move(fnListed); }
    /// Called with TRUE once a folder has been read for kReadingToldMs with no row of it shown yet,
    /// and with FALSE as its first rows come (or it is found empty).
    void SetOnReading(std::function<void(bool bReading)> fnReading) { m_fnReading = std::move(fnReading); }
    static constexpr int kReadingToldMs = 200;

    void SetShowHidden(bool bShow);
    bool ShowsHidden() const { return m_bShowHidden; }

    bool IsFolder(const QModelIndex& index) const;
    QString PathOf(const QModelIndex& index) const;
    /// The row of the entry named so, from row nFrom on, in the first column; invalid when it is
    /// not listed.
    QModelIndex IndexOf(const QString& name, int nFrom = 0) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    /// As the toolkit's, and, for the view's type-to-find while a listing is being put in, among
    /// the rows still to come too: the row found is put in at once.
    QModelIndexList match(const QModelIndex& start, int role, const QVariant& value, int hits = 1,
                          Qt::MatchFlags flags = Qt::MatchFlags(Qt::MatchStartsWith | Qt::MatchWrap)) const override;

    struct Entry {
        QString name;           // as shown: a byte that is not UTF-8 shows as U+FFFD
        bool bFolder = false;   // a link: what it leads to, once followed
        qint64 nBytes = -1;     // -1: not known, or none (a folder, a broken link)
        qint64 msModified = -1; // since the epoch; -1: not known yet
        bool bLink = false;
        bool bBroken = false;   // a link that leads nowhere
        QByteArray bytes;       // the name as the folder holds it
        int nId = -1;           // its place in the folder's reading (a folder made: one past them), by
                                // which its details find it and a sort moves its row
    };
    using Entries = std::vector<Entry>;
    /// The entries sorted as the list shows them: folders first in both directions, then by the
    /// column, then names in the locale's order with numbers by their value; descending reverses
    /// the order within the folders and within the files.
    static void Sort(Entries& entries, int column, Qt::SortOrder order, const QLocale& locale);
    /// A folder's entries with their details, "." and ".." left out; links are told by what they
    /// point to. Nothing when it cannot be read. Waits on whatever it looks at.
    static Entries Read(const QString& folder);

private:
    struct Order {
        int column = kName;
        Qt::SortOrder order = Qt::AscendingOrder;
        bool operator==(const Order&) const = default;
    };
    struct Job;
    /// The rows to show and each entry's index by its nId, made with the list's sort.
    struct Indexed {
        std::vector<int> rows;
        std::vector<int> atOfId;
        bool bHiddenShown = false;
        bool bMade = false; // none made: made again where given
    };
    void Start(const std::shared_ptr<Job>& pJob);
    /// Tells the job that it is no longer wanted, and lets it go.
    static void Drop(std::shared_ptr<Job>& pJob);
    /// Empties entries; what they held is freed on a thread of its own when there is much of it.
    /// The thread owns what it frees, so the program may end meanwhile.
    static void LetGo(Entries& entries);
    void SortShown();
    /// Copies the next part of the entries shown for the sort asked for, and starts it once all are.
    void CopyPart();
    /// Lets the sort under way go, its copy let go of apart.
    void DropSort();
    void Poll();
    /// Tells whether a folder is being read with none of its rows shown, when that changed.
    void TellReading();
    /// Each entry's index by its nId, and the rows to show (hidden ones only when asked): made on
    /// the thread that sorts, as for 1,000,000 entries it takes a while.
    static void IndexEntries(const Entries& entries, bool bShowHidden, std::vector<int>& rows,
                             std::vector<int>& atOfId);
    static void Apply(Entry& entry, const CEntryDetail& detail);
    /// Whether x comes before y in the order given.
    static bool Before(const Entry& x, const Entry& y, Order order, const QCollator& collator);
    /// Puts the entry in its place; its row, or invalid when it is hidden.
    QModelIndex Insert(Entry entry);
    /// m_atOfId and m_rows, for m_all: those given, or made again.
    void Index(Indexed indexed);
    /// A listing's entries in place of those shown, its rows put in by parts.
    void Show(Entries entries, Order order, Indexed indexed);
    /// The entries shown, sorted again, with the details come since the sort's copy began: each row
    /// moves to where its entry now is.
    void Reorder(Entries entries, Order order, Indexed indexed);
    /// Puts in the next part of the listing's rows, or those up to nLast at least.
    void PutInPart(int nLast = -1);
    void Fill(const std::vector<CEntryDetail>& details);
    /// Tells the view of the next part of the rows whose details changed, a part a turn of the
    /// event loop once all rows are in: each is found among the rows shown, and a batch of details
    /// may hold 100,000.
    void TellChanges();
    void ForgetChanges();

    QString m_folder;
    bool m_bListed = false;                // all the listing's rows are in
    bool m_bShown = false;                 // a listing's rows are in or being put in
    bool m_bShowHidden = false;
    Order m_wanted;                        // as the header asks
    Order m_shown;                         // as m_all is sorted
    Entries m_all;                         // hidden ones too
    std::vector<int> m_rows;               // the rows to show, as indexes into m_all
    int m_nIn = 0;                         // how many of them are put in the list
    std::vector<int> m_atOfId;             // each entry's index in m_all, by its nId
    int m_nNextId = 0;                     // the id of the next folder made
    int m_nListing = 0;                    // counts the listings shown, that a sort is of
    bool m_bOrderStale = false;            // details came that the order shown depends on
    int m_nFills = 0;                      // counts the batches of details come
    std::vector<int> m_changed;            // the ids of the entries changed, the view not yet told
    std::size_t m_nChangedTold = 0;        // how many of them it has been told of
    bool m_bFillingSettled = false;        // only entries that do not answer may still give details
    std::shared_ptr<Job> m_pListing;       // the listing under way, its names not yet shown
    std::shared_ptr<Job> m_pFilling;       // the listing shown, while its details come
    std::shared_ptr<Job> m_pSortJob;       // the sort of what is shown under way (or its copy)
    std::vector<CEntryDetail> m_sinceCopy; // the details come since its copy began
    bool m_bReadingTold = false;
    QElapsedTimer m_readSince;             // the latest reading's start
    QTimer* m_pPoll;
    QTimer* m_pCopies;                     // copies the next part for a sort
    QTimer* m_pParts;                      // puts the next part in
    QTimer* m_pChanges;                    // tells the next part of the changes
    std::function<void(int)> m_fnListed;
    std::function<void(bool)> m_fnReading;
    const QLocale m_locale;
    const QString m_dateFormat;
    const QIcon m_icons[4]; // a folder, a file, a link to each
    const QString m_folderText;
    const QString m_fileText;
    const QString m_brokenText;
};

/// A file dialog's list texts in the program's language: the locale its month names, decimal mark
/// and order of date parts come from.
QLocale AfxProgramLocale();
/// A date as the file dialog's list writes it in the program's language.
QString AfxFileDateFormat();
/// A size as the file dialog's list writes it in the program's language (LaSizeText).
QString AfxFileSizeText(qint64 nBytes);

/// A name as the folder holds it, in a text that keeps every byte: a byte that is not part of valid
/// UTF-8 stands as U+DC80 + its value, a lone surrogate that no UTF-8 text decodes to. Chosen, the
/// name is turned back into the same bytes by AfxBytesOfName.
QString AfxNameOfBytes(const QByteArray& bytes);
/// A path's bytes: UTF-8, with each U+DC80..U+DCFF of AfxNameOfBytes its byte again.
QByteArray AfxBytesOfName(const QString& name);
