#pragma once

/// The print dialog's "..." choice of the file to print to: the toolkit's own file dialog (never
/// the desktop's), with what it looks at moved off the user interface thread. The toolkit's dialog
/// looks up a typed name, a folder entered and a name chosen on that thread, and a mount that
/// stopped answering would hold the window for good: here a typed name is completed by
/// CFolderCompleter, and a folder entered or a name accepted is looked at first on a thread of its
/// own (CPathLookUp); one that does not answer in time is told, and the dialog stays. Its list
/// names kinds by entry type only (no file of a folder shown is opened) and shows kinds, sizes and
/// dates in the program's language, in columns wide enough for them.

#include <QFileDialog>

#include <memory>

class QLineEdit;
class QModelIndex;

class COutputFileDialog : public QFileDialog {
public:
    /// pszTitle: the dialog's title; name: the print dialog's name field's text, chosen at the
    /// start when its folder answers.
    COutputFileDialog(QWidget* pParent, const QString& title, const QString& name);
    ~COutputFileDialog() override;

    void accept() override;

protected:
    void showEvent(QShowEvent* pEvent) override;

private:
    void OnActivated(const QModelIndex& index);
    void FitColumns();
    void TellNoAnswer(const QString& path);

    QLineEdit* m_pName = nullptr;
    bool m_bLooking = false; // a look-up is waited for
    struct Parts;
    std::unique_ptr<Parts> m_pParts;
};

/// A file dialog's list texts in the program's language: the locale its month names, decimal mark
/// and order of date parts come from.
QLocale AfxProgramLocale();
