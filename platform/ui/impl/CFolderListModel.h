#pragma once

/// The file dialog's list of one folder. The folder is read and sorted on a thread of its own
/// (CPathLookUp), and the sorted list goes into the model in one reset: a folder of 100,000 files
/// is never inserted or sorted row by row on the user interface thread, and one on a mount that
/// stopped answering simply never lists. A sort asked for by the list's header is done the same
/// way. Kinds, sizes and dates are written in the program's language; no entry is opened.

#include <QAbstractTableModel>
#include <QIcon>
#include <QLocale>

#include <functional>
#include <memory>
#include <vector>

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
    const QString& Folder() const { return m_folder; }
    /// Whether the list holds the folder's entries.
    bool IsListed() const { return m_bListed; }
    /// Called each time a listing or a sort has come into the list.
    void SetOnListed(std::function<void()> fnListed) { m_fnListed = std::move(fnListed); }

    void SetShowHidden(bool bShow);
    bool ShowsHidden() const { return m_bShowHidden; }

    bool IsFolder(const QModelIndex& index) const;
    QString PathOf(const QModelIndex& index) const;
    /// The row of the entry named so, in the first column; invalid when it is not listed.
    QModelIndex IndexOf(const QString& name) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    struct Entry {
        QString name;
        bool bFolder = false;
        qint64 nBytes = -1;     // -1: not known
        qint64 msModified = -1; // since the epoch; -1: not known
    };
    using Entries = std::vector<Entry>;
    /// The entries sorted as the list shows them: folders first, names in the locale's order with
    /// numbers by their value; descending is the whole list reversed.
    static void Sort(Entries& entries, int column, Qt::SortOrder order, const QLocale& locale);
    /// A folder's entries, "." and ".." left out; links are told by what they point to. Nothing
    /// when it cannot be read.
    static Entries Read(const QString& folder);

private:
    struct Order {
        int column = kName;
        Qt::SortOrder order = Qt::AscendingOrder;
        bool operator==(const Order&) const = default;
    };
    struct Job;
    void Start(const std::shared_ptr<Job>& pJob);
    void SortShown();
    void Poll();
    void Show(std::shared_ptr<const Entries> pEntries, Order order);

    QString m_folder;
    bool m_bListed = false;
    bool m_bShowHidden = false;
    Order m_wanted;                        // as the header asks
    Order m_shown;                         // as m_pAll is sorted
    std::shared_ptr<const Entries> m_pAll; // hidden ones too
    std::vector<int> m_rows;               // the rows shown, as indexes into m_pAll
    std::shared_ptr<Job> m_pListing;       // the listing under way
    std::shared_ptr<Job> m_pSortJob;       // the sort of what is shown under way
    QTimer* m_pPoll;
    std::function<void()> m_fnListed;
    const QLocale m_locale;
    const QString m_dateFormat;
    const QIcon m_folderIcon;
    const QIcon m_fileIcon;
    const QString m_folderText;
    const QString m_fileText;
};

/// A file dialog's list texts in the program's language: the locale its month names, decimal mark
/// and order of date parts come from.
QLocale AfxProgramLocale();
/// A date as the file dialog's list writes it in the program's language.
QString AfxFileDateFormat();
/// A size as the file dialog's list writes it in the program's language (LaSizeText).
QString AfxFileSizeText(qint64 nBytes);
