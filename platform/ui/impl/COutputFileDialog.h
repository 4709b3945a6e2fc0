#pragma once

/// The print dialog's "..." choice of the file to print to. The toolkit's file dialog lists a
/// folder through a model that inserts and sorts its rows on the user interface thread (seconds for
/// a folder of 100,000 files) and looks typed and browsed paths up there (for good, on a mount that
/// stopped answering). This one shows a CFolderListModel, read and sorted off that thread; a typed
/// name is completed by CFolderCompleter; a folder entered or a name accepted is looked at first on
/// a thread of its own (CPathLookUp), and one that does not answer in time is told while the dialog
/// stays. Its words are the toolkit's file dialog's, in the program's language.

#include <QDialog>

#include <utility>
#include <vector>

class CFolderListModel;
class QAction;
class QComboBox;
class QLineEdit;
class QModelIndex;
class QToolButton;
class QTreeView;

class COutputFileDialog : public QDialog {
public:
    /// title: the dialog's title; name: the print dialog's name field's text, whose folder the
    /// dialog opens on (and whose file name it offers) when that folder answers.
    COutputFileDialog(QWidget* pParent, const QString& title, const QString& name);
    ~COutputFileDialog() override;

    /// The chosen file's whole path, once accepted.
    QStringList selectedFiles() const;
    /// The folder shown.
    QString Folder() const { return m_folder; }

    void accept() override;

protected:
    void showEvent(QShowEvent* pEvent) override;

private:
    void OnActivated(const QModelIndex& index);
    void OnListed();
    void OnContextMenu(const QPoint& at);
    void NewFolder();
    /// Looks the folder up off this thread, then shows it; false when it did not answer, may not be
    /// listed or is none (the user is told of the first two).
    bool EnterFolder(const QString& folder);
    bool MayShow(const QString& folder);
    /// Shows the folder as the next in the history.
    void Record(const QString& folder);
    void ShowFolder(const QString& folder);
    void GoBack(int nSteps);
    void FitColumns();
    void TellNoAnswer(const QString& path);
    void TellClosed(const QString& folder);
    void TellLoop(const QString& path);
    /// Puts a file chosen in the list into the name field; TypedName gives its name back as the
    /// folder holds it.
    void TakeListedName(const QModelIndex& index);
    QString TypedName() const;

    CFolderListModel* m_pModel;
    QComboBox* m_pLookIn = nullptr;
    QToolButton* m_pBack = nullptr;
    QToolButton* m_pForward = nullptr;
    QToolButton* m_pParent = nullptr;
    QTreeView* m_pView = nullptr;
    QAction* m_pShowHidden = nullptr; // the list's context menu
    QAction* m_pNewFolderAction = nullptr;
    QLineEdit* m_pName = nullptr;
    QString m_folder;
    QString m_chosen;
    QString m_select;               // an entry to choose once it is listed
    std::pair<QString, QString> m_listedName; // a name chosen in the list: as shown, as held
    std::vector<QString> m_history; // the folders shown, for Back and Forward
    std::size_t m_at = 0;           // where in the history the folder shown is
    bool m_bLooking = false;        // a look-up is waited for
};
