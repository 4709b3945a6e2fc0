#include "platform/ui/impl/CFolderCompleter.h"

#include "platform/ui/CPathLookUp.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QTimer>

#include <algorithm>
#include <mutex>
#include <vector>

#include <dirent.h>
#include <pwd.h>

namespace {

constexpr int kPollMs = 20;

// A folder's entries, by name, a folder's with a "/" after it; links are not followed (one into
// a mount that does not answer would hold the listing). Nothing when it cannot be read.
QStringList Entries(const QString& folder)
{
    QStringList names;
    DIR* pDir = ::opendir(QFile::encodeName(folder).constData());
    if (pDir == nullptr)
        return names;
    while (const dirent* pEntry = ::readdir(pDir)) {
        const std::string_view name = pEntry->d_name;
        if (name == "." || name == "..")
            continue;
        names.push_back(QFile::decodeName(pEntry->d_name) + (pEntry->d_type == DT_DIR ? "/" : ""));
    }
    ::closedir(pDir);
    return names;
}

} // namespace

// What a listing's thread hands back; the thread holds it too, and may outlive the completer.
struct CFolderCompleter::Listing {
    QString folderPart;
    QString base;
    std::mutex mutex;
    QStringList entries;
};

CFolderCompleter::CFolderCompleter(QLineEdit* pField, std::function<QString()> fnBase)
    : QCompleter(pField), m_pField(pField), m_fnBase(std::move(fnBase)), m_pPoll(new QTimer(this))
{
    setModel(&m_model);
    // Sorted as the listing sorts, so that the completer looks an entry up by halving.
    setModelSorting(QCompleter::CaseSensitivelySortedModel);
    setCaseSensitivity(Qt::CaseSensitive);
    if (auto* pList = qobject_cast<QListView*>(popup())) {
        pList->setUniformItemSizes(true); // 100,000 rows are not measured one by one
        pList->setTextElideMode(Qt::ElideLeft); // entries differ at their ends, not in their folder
    }
    connect(m_pPoll, &QTimer::timeout, this, [this] { Poll(); });
    connect(pField, &QLineEdit::textEdited, this, [this](const QString& text) { OnTyped(text); });
}

CFolderCompleter::~CFolderCompleter() = default;

QString CFolderCompleter::FolderPart(const QString& typed)
{
    const qsizetype slash = typed.lastIndexOf('/');
    return slash < 0 ? QString() : typed.left(slash + 1);
}

QString CFolderCompleter::WholeName(const QString& typed, const QString& base)
{
    if (typed.startsWith('~')) {
        const qsizetype slash = typed.indexOf('/');
        const QString user = typed.mid(1, slash < 0 ? -1 : slash - 1);
        const QString rest = slash < 0 ? QString() : typed.mid(slash);
        if (user.isEmpty())
            return QDir::homePath() + rest;
        std::vector<char> buffer(16384);
        passwd entry{};
        passwd* pFound = nullptr;
        if (::getpwnam_r(QFile::encodeName(user).constData(), &entry, buffer.data(), buffer.size(), &pFound) == 0 &&
            pFound != nullptr)
            return QFile::decodeName(pFound->pw_dir) + rest;
    }
    if (QDir::isAbsolutePath(typed))
        return typed;
    return base + "/" + typed;
}

void CFolderCompleter::OnTyped(const QString& text)
{
    m_wanted = FolderPart(text);
    if (m_wanted != m_unanswered)
        m_unanswered.clear(); // typed again after another: tried again
    if (m_pRunning)
        m_pPoll->start(kPollMs); // the one under way first
    else if (m_wanted != m_listed && m_wanted != m_unanswered)
        StartListing(m_wanted);
}

void CFolderCompleter::StartListing(const QString& folderPart)
{
    auto pListing = std::make_shared<Listing>();
    pListing->folderPart = folderPart;
    pListing->base = m_fnBase ? m_fnBase() : QDir::currentPath();
    m_pRunning = pListing;
    m_pLookUp = std::make_unique<CPathLookUp>([pListing] {
        QStringList entries = Entries(WholeName(pListing->folderPart, pListing->base));
        for (QString& entry : entries)
            entry.prepend(pListing->folderPart);
        std::sort(entries.begin(), entries.end());
        const std::lock_guard lock(pListing->mutex);
        pListing->entries = std::move(entries);
    });
    m_pPoll->start(kPollMs);
}

void CFolderCompleter::Poll()
{
    if (m_pRunning) {
        if (m_pLookUp->IsAnswered()) {
            if (m_pRunning->folderPart == m_wanted) {
                {
                    const std::lock_guard lock(m_pRunning->mutex);
                    m_model.setStringList(m_pRunning->entries);
                }
                m_listed = m_wanted;
                if (m_pField->isVisible() && m_pField->isEnabled() && m_pField->completer() == this && !m_pField->text().isEmpty() &&
                    FolderPart(m_pField->text()) == m_listed) {
                    setCompletionPrefix(m_pField->text());
                    complete();
                }
            }
        } else if (m_pLookUp->IsOverdue()) {
            m_unanswered = m_pRunning->folderPart; // left behind: that folder offers nothing
        } else {
            return;
        }
        m_pRunning.reset();
    }
    if (m_wanted != m_listed && m_wanted != m_unanswered)
        StartListing(m_wanted);
    else
        m_pPoll->stop();
}
