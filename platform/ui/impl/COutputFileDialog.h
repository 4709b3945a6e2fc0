#pragma once

/// The print dialog's "..." choice of the file to print to. The toolkit's file dialog lists a
/// folder through a model that inserts and sorts its rows on the user interface thread (seconds for
/// a folder of 100,000 files) and looks typed and browsed paths up there (for good, on a mount that
/// stopped answering). This one shows a CFolderListModel, read and sorted off that thread; a typed
/// name is completed by CFolderCompleter; it opens at once, and the folder it opens on, a folder entered
/// and a name accepted are looked at first on a thread of its own (CPathLookUpPending): the dialog
/// stays live meanwhile, the control whose action waits disabled, and acts on the answer when it
/// comes. Its words are the toolkit's file dialog's, in the program's language. Its keys are the
/// desktops' file dialogs' (COutputFileDialogKeys.cpp): Tab goes round every control, Backspace in
/// the list and Alt+Up go up, Alt+Left and Alt+Right back and forward, Enter on a folder in the list
/// enters it, and a new folder's name opens for editing in the list at once.

#include <QDialog>
#include <QPointer>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class CFolderListModel;
class CPathLookUpPending;
class QAction;
class QComboBox;
class QKeyEvent;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QToolButton;
class QTableView;

class COutputFileDialog : public QDialog {
public:
    /// title: the dialog's title; name: the print dialog's name field's text, whose file name it
    /// offers at once and whose folder it opens on when that folder answers (the home folder when
    /// it is none).
    COutputFileDialog(QWidget* pParent, const QString& title, const QString& name);
    ~COutputFileDialog() override;

    /// The chosen file's whole path, once accepted.
    QStringList selectedFiles() const;
    /// The folder shown.
    QString Folder() const { return m_folder; }
    /// Whether an action (opening, Save, entering a folder, a new folder) waits on a look-up.
    bool IsLookingUp() const { return m_bLooking; }

    void accept() override;
    /// A dialog closed while a look-up is pending answers Cancel, whatever the look-up returns
    /// after.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    void OnActivated(const QModelIndex& index);
    void OnListed(int nFirstNew);
    void OnContextMenu(const QPoint& at);
    void NewFolder();
    /// Shows the folder made (name) in the list, its name open for editing; nError: why none was.
    void OnFolderMade(const QString& name, int nError);
    /// Looks up the folder the dialog opens on, off this thread; shows it (or the home folder)
    /// when it answers.
    void OpenWhereNamed();
    /// Looks the folder up off this thread, then shows it, unless it may not be listed (told) or
    /// is none. pControl: the control whose action it is, disabled meanwhile (or null).
    void EnterFolder(const QString& folder, QWidget* pControl);
    /// Calls fnShow once the folder is found to be one that may be listed (told when it may not).
    void WhenMayShow(const QString& folder, QWidget* pControl, std::function<void()> fnShow);
    /// Shows the folder as the next in the history.
    void Record(const QString& folder);
    void ShowFolder(const QString& folder);
    void GoBack(int nSteps);
    // The list's look (COutputFileDialogList.cpp).
    void MakeList();
    void FitColumns();
    /// One height for every row, from the font and the icons' size.
    void FitRows();
    /// The list's busy cursor and the line saying the folder is being read, or neither.
    void ShowReading(bool bReading);
    void TellClosed(const QString& folder);
    void TellLoop(const QString& path);
    /// Puts a file chosen in the list into the name field; TypedName gives its name back as the
    /// folder holds it.
    void TakeListedName(const QModelIndex& index);
    QString TypedName() const;
    /// Runs fnWork off this thread, keyed by path (CPathLookUpPending); fnAnswered once it has
    /// returned, unless the dialog closed meanwhile. pControl (or null) is disabled until then, and
    /// so is Save. fnWork must own all it uses. Its waiting line names waitedOn, the folder it
    /// waits for where path is a file's (path itself when empty).
    void LookUp(std::function<void()> fnWork, const QString& path, QWidget* pControl,
                std::function<void()> fnAnswered, const QString& waitedOn = {});
    void EndLooking();
    void EnableSave();
    /// Unmarks a file marked in the list whose name the name field no longer holds.
    void UnmarkOtherFile();

    // The keys (COutputFileDialogKeys.cpp).
    void AddKeys();
    bool OnListKey(int key);
    /// Type-to-find: goes to the next name that begins with the letters typed together; whether
    /// the key was one to find by.
    bool FindTyped(const QKeyEvent& key);
    /// Opens the name of the folder just made for editing in the list, with the text typed so far.
    void StartNaming();
    /// Whether the editor of the folder made is open in its row.
    bool IsNaming() const;
    /// Renames the folder made to the name typed, off this thread; a name refused is told and
    /// kept in the editor for another try.
    void TakeName();
    /// Leaves the folder made with the name it has.
    void EndNaming();

    CFolderListModel* m_pModel;
    QComboBox* m_pLookIn = nullptr;
    QToolButton* m_pBack = nullptr;
    QToolButton* m_pForward = nullptr;
    QToolButton* m_pParent = nullptr;
    QToolButton* m_pNewFolder = nullptr;
    QTableView* m_pView = nullptr;
    QAction* m_pShowHidden = nullptr; // the list's context menu
    QAction* m_pNewFolderAction = nullptr;
    QLineEdit* m_pName = nullptr;
    QPushButton* m_pSave = nullptr;
    QPushButton* m_pCancel = nullptr;
    QString m_folder;
    QString m_chosen;
    QString m_select;               // an entry to choose once it is listed
    std::pair<QString, QString> m_listedName; // a name chosen in the list: as shown, as held
    std::vector<QString> m_history; // the folders shown, for Back and Forward
    std::size_t m_at = 0;           // where in the history the folder shown is
    QString m_opening;              // the name whose folder the dialog opens on
    QString m_enteredAgain;         // the name an Enter was pressed on while Save's look-up was pending
    bool m_bLooking = false;        // a look-up is pending
    QPointer<QWidget> m_pLookingFor; // the control whose action it is
    std::unique_ptr<CPathLookUpPending> m_pPending;
    // A folder just made, whose name is being typed: where, its name, the text typed so far.
    QString m_madeIn;
    QString m_made;
    QString m_naming;
    QPointer<QLineEdit> m_pNamingEdit;
    bool m_bNamingHidden = false; // the list hid the editor, which gave the focus away
    // Type-to-find: the letters typed together so far, and when the last was typed (ms).
    QString m_found;
    qint64 m_msFoundAt = 0;
};
