#pragma once

/// A name field's completer that lists the typed folder off the user interface thread: the
/// toolkit's own completer and file system model look the typed path up on that thread, and a
/// mount that stopped answering would hold the window for good. The folder is read on a thread of
/// its own (CPathLookUp, keyed by the folder), one listing at a time and only the last folder typed
/// meanwhile; a folder that does not answer simply offers nothing, nor do the folders in it until
/// it answers. A bare name offers the names of the folder it lands in. Its entries are offered as
/// typed ("~/", a relative name), a folder's with a "/" after it, in the file list's order, whatever
/// the case typed (as type-to-find in the file list finds them); a row shows the entry's name alone,
/// elided in its middle where too long. No entry is opened or looked at one by one, so a folder of
/// 100,000 entries is one listing, sorted once on that thread.
///
/// Its list never takes the keyboard nor a click meant for another window: it stands beside the
/// field as a tip does, the field keeps the keys (Up, Down, Page Up and Page Down move in the list,
/// Escape closes it, Enter takes the row moved to, or goes to the dialog when there is none), one
/// click takes a row, and it closes when the field loses the keyboard or its window moves. A
/// listing that comes once the field has lost the keyboard, or once its name was taken (Enter,
/// Print), shows nothing. It opens below or above the field with as many whole rows as fit there
/// clear of every control of its window, so that a click on one (Properties, Print, just as a
/// listing comes) reaches it; where no row fits, it opens as the toolkit's list does, over them but
/// never over the buttons it is told to keep clear of (a dialog's Print and Cancel), and a click
/// beside its rows still goes where it is aimed.

#include <QCompleter>
#include <QPointer>
#include <QRect>
#include <QStringListModel>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QAbstractItemView;
class QKeyEvent;
class QLineEdit;
class QTimer;
class CPathLookUp;

class CFolderCompleter : public QCompleter {
public:
    /// fnBase gives the folder a relative name is in.
    CFolderCompleter(QLineEdit* pField, std::function<QString()> fnBase);
    ~CFolderCompleter() override;

    /// The name is taken as it stands (Print): the list closes, and a listing that comes before
    /// the next edit shows nothing.
    void Taken();
    /// Whether a listing is under way or due: one asked for is neither answered nor given up, or
    /// the folder last typed is still to be listed.
    bool IsListing() const;
    /// The list never opens over pWidget.
    void KeepClear(QWidget* pWidget);

    /// The folder part of a typed name ("a/b" is in "a/", "b" in "").
    static QString FolderPart(const QString& typed);
    /// A typed name as a whole path, as the toolkit's file dialog takes it: a leading "~" or
    /// "~name" stands for a home folder, a relative name is in the base folder. It may look up a
    /// user, which may wait on the network: for a thread of its own.
    static QString WholeName(const QString& typed, const QString& base);
    /// The user's home folder as named at the program's start: HOME itself may be changed for a
    /// moment meanwhile (the print dialog's making), and is read by no thread after the start.
    static QString HomeFolder();

protected:
    bool eventFilter(QObject* pObject, QEvent* pEvent) override;

private:
    struct Listing;
    /// A folder part as typed, and the folder it names (FolderOf): its entries are offered as typed.
    struct Folder {
        QString part;
        QString folder;
        bool operator==(const Folder&) const = default;
    };
    struct Stuck {
        QString folder;
        std::shared_ptr<CPathLookUp> pLookUp;
    };
    void OnTyped(const QString& text);
    void Poll();
    void StartListing();
    bool IsStuck(const QString& folder);
    void HideList();
    bool MayShowList() const;
    bool OnFieldKey(QKeyEvent& key);
    /// Where the list shows its rows clear of the given controls' screen rectangles, if one row fits.
    std::optional<QRect> ClearPlace(const std::vector<QRect>& controls) const;
    void PlaceList();

    QLineEdit* m_pField;
    std::function<QString()> m_fnBase;
    QStringListModel m_model;
    QTimer* m_pPoll;
    std::shared_ptr<Listing> m_pRunning; // the listing under way
    std::shared_ptr<CPathLookUp> m_pLookUp;
    std::vector<Stuck> m_stuck;     // listings given up, not answered yet
    Folder m_wanted;                // the folder part last typed
    std::optional<Folder> m_listed; // the one whose entries the model holds
    bool m_bTaken = false;          // the name was taken since the last edit
    QObject* m_pWatchedWindow = nullptr;
    QAbstractItemView* m_pList = nullptr; // the list, known once made
    std::vector<QPointer<QWidget>> m_keepClear;
};
