#pragma once

/// A name field's completer that lists the typed folder off the user interface thread: the
/// toolkit's own completer and file system model look the typed path up on that thread, and a
/// mount that stopped answering would hold the window for good. The folder is read on a thread of
/// its own (CPathLookUp), one listing at a time and only the last folder typed meanwhile; a folder
/// that does not answer simply offers nothing. Its entries are offered as typed ("~/", a relative
/// name), a folder's with a "/" after it; no entry is opened or looked at one by one, so a folder
/// of 100,000 entries is one listing, sorted once on that thread.

#include <QCompleter>
#include <QStringListModel>

#include <functional>
#include <memory>

class QLineEdit;
class QTimer;
class CPathLookUp;

class CFolderCompleter : public QCompleter {
public:
    /// fnBase gives the folder a relative name is in.
    CFolderCompleter(QLineEdit* pField, std::function<QString()> fnBase);
    ~CFolderCompleter() override;

    /// The folder part of a typed name ("a/b" is in "a/", "b" in "").
    static QString FolderPart(const QString& typed);
    /// A typed name as a whole path, as the toolkit's file dialog takes it: a leading "~" or
    /// "~name" stands for a home folder, a relative name is in the base folder. It may look up a
    /// user, which may wait on the network: for a thread of its own.
    static QString WholeName(const QString& typed, const QString& base);

private:
    void OnTyped(const QString& text);
    void Poll();
    void StartListing(const QString& folderPart);

    QLineEdit* m_pField;
    std::function<QString()> m_fnBase;
    QStringListModel m_model;
    QTimer* m_pPoll;
    struct Listing;
    std::shared_ptr<Listing> m_pRunning; // the listing under way
    std::unique_ptr<CPathLookUp> m_pLookUp;
    QString m_wanted; // the folder part last typed
    QString m_listed; // the folder part whose entries the model holds
    QString m_unanswered; // the folder part whose listing did not answer in time
};
