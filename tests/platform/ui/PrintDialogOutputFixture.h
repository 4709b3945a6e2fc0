#pragma once

// What the print dialog's tests share: the dialog answered as a user would, a watch on folders,
// a pipe's reader, the home and working folders of a test's own, and a small print.

#include "platform/gdi/GdiApi.h"
#include "platform/ui/CPrintDialog.h"
#include "platform/core/CFileDescriptor.h"
#include "tests/common/PipeEnd.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace print_dialog_test {

enum class Asked { Nothing, Replace, Warning };

// Answers the print dialog once it shows: the output's name typed in, then Print. A box the
// dialog shows meanwhile is noted and answered: a question with the row's answer, a warning with
// OK. When the dialog stays after a box, it is cancelled.
class CDialogAnswer {
public:
    CDialogAnswer(QString output, bool bReplace, std::function<void()> whileAsked = {})
        : m_output(std::move(output)), m_bReplace(bReplace), m_whileAsked(std::move(whileAsked))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Step(); });
        m_timer.start(10);
    }
    std::vector<Asked> asked;
    QString texts;        // what the boxes said, as a user reads it
    bool bAllSeen = true; // every box showed the whole of its text
    bool bNoByDefault = true; // every question had No as its default
    bool bTyped = false;

private:
    // Whether a box's text is shown whole: no line of it runs past the label or out of the box.
    static bool ShownWhole(const QMessageBox& box)
    {
        const auto* pLabel = box.findChild<QWidget*>(QStringLiteral("kp_msgbox_text")); // its text as shown
        return pLabel != nullptr && box.rect().contains(pLabel->geometry()) &&
               pLabel->minimumSizeHint().width() <= pLabel->width() &&
               pLabel->heightForWidth(pLabel->width()) <= pLabel->height();
    }

    void Step()
    {
        QWidget* pModal = QApplication::activeModalWidget();
        if (auto* pBox = qobject_cast<QMessageBox*>(pModal)) {
            texts += "\n  " + pBox->text();
            bAllSeen = bAllSeen && ShownWhole(*pBox);
            QAbstractButton* pYes = pBox->button(QMessageBox::Yes);
            asked.push_back(pYes != nullptr ? Asked::Replace : Asked::Warning);
            bNoByDefault = bNoByDefault && (pYes == nullptr || pBox->defaultButton() == pBox->button(QMessageBox::No));
            if (pYes != nullptr && m_whileAsked)
                m_whileAsked();
            QAbstractButton* pAnswer = pYes != nullptr && !m_bReplace ? pBox->button(QMessageBox::No) : pYes;
            if (pAnswer != nullptr)
                pAnswer->click();
            else
                pBox->accept();
            m_bAnswered = true;
        } else if (auto* pDialog = qobject_cast<QPrintDialog*>(pModal); pDialog != nullptr && m_bAnswered) {
            pDialog->reject(); // it stayed after the box
        } else if (pDialog != nullptr && !bTyped) {
            auto* pName = pDialog->findChild<QLineEdit*>(QStringLiteral("filename"));
            if (pName == nullptr || !pName->isEnabled())
                return;
            // Typed, as a user would: the dialog tells a typed name from its own.
            pName->clear();
            QTest::keyClicks(pName, m_output);
            bTyped = true;
            auto* pButtons = pDialog->findChild<QDialogButtonBox*>();
            for (QAbstractButton* pButton : pButtons != nullptr ? pButtons->buttons() : QList<QAbstractButton*>())
                if (pButtons->buttonRole(pButton) == QDialogButtonBox::AcceptRole)
                    QMetaObject::invokeMethod(pButton, &QAbstractButton::click, Qt::QueuedConnection);
        }
    }

    QString m_output;
    bool m_bReplace;
    std::function<void()> m_whileAsked;
    bool m_bAnswered = false;
    QTimer m_timer;
};

// Notes every file opened, made, removed or renamed in the given folders while it lives; the
// folders' own opens (a listing) do not count.
class CFolderWatch {
public:
    explicit CFolderWatch(const QStringList& folders) : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        ok = m_fd.Valid();
        for (const QString& folder : folders)
            ok = ok && ::inotify_add_watch(m_fd.Get(), QFile::encodeName(folder).constData(),
                                           IN_OPEN | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO) >= 0;
    }

    // The names touched since the watch began, one a line.
    std::string Touched() const
    {
        std::string names;
        alignas(inotify_event) char buffer[4096];
        ssize_t n = 0;
        while ((n = ::read(m_fd.Get(), buffer, sizeof buffer)) > 0)
            for (ssize_t at = 0; at < n;) {
                const auto* pEvent = reinterpret_cast<const inotify_event*>(buffer + at);
                if (!(pEvent->mask & IN_ISDIR) || !(pEvent->mask & IN_OPEN))
                    names += std::string("\n  ") + (pEvent->len > 0 ? pEvent->name : "(the folder)");
                at += static_cast<ssize_t>(sizeof(inotify_event) + pEvent->len);
            }
        return names;
    }
    bool ok = false;

private:
    CFileDescriptor m_fd;
};

// A named pipe's reader on a thread of its own: opened at once (without waiting) when it is to be
// there before the print, else only when the print has begun; it reads the whole document.
class CPipeReader {
public:
    CPipeReader(const QString& path, bool bOpenNow) : m_path(QFile::encodeName(path).toStdString())
    {
        if (bOpenNow)
            m_fd.Reset(::open(m_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    }
    ~CPipeReader()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    CPipeReader(const CPipeReader&) = delete;
    CPipeReader& operator=(const CPipeReader&) = delete;

    /// Once the writer has the pipe open (or to open it meanwhile): reads until the writer closes.
    void Read()
    {
        m_thread = std::thread([this] {
            if (!m_fd.Valid())
                m_fd.Reset(::open(m_path.c_str(), O_RDONLY | O_CLOEXEC)); // waits for the writer
            ReadPipeToTheEnd(m_fd.Get(), m_bytes);
        });
    }
    QByteArray Bytes()
    {
        if (m_thread.joinable())
            m_thread.join();
        return m_bytes;
    }

private:
    std::string m_path;
    CFileDescriptor m_fd;
    std::thread m_thread;
    QByteArray m_bytes;
};

// The home folder and the working folder, each a folder of the test's own while it lives.
class CPlaces {
public:
    explicit CPlaces(const QString& root)
        : home(root + "/home"), work(root + "/work"), m_oldHome(qgetenv("HOME")), m_oldWork(QDir::currentPath())
    {
        ok = QDir().mkpath(home) && QDir().mkpath(work);
        qputenv("HOME", QFile::encodeName(home));
        ok = ok && QDir::setCurrent(work);
    }
    ~CPlaces()
    {
        QDir::setCurrent(m_oldWork);
        qputenv("HOME", m_oldHome);
    }
    CPlaces(const CPlaces&) = delete;
    CPlaces& operator=(const CPlaces&) = delete;

    const QString home;
    const QString work;
    bool ok = false;

private:
    QByteArray m_oldHome;
    QString m_oldWork;
};

enum class Printed { Refused, Whole, Fails, FailsAtOnce };

// Cancels a print that hangs: a deadline that only an output waited on for ever reaches.
class CHangWatch {
public:
    explicit CHangWatch(HDC hDC)
        : m_thread([this, hDC] {
              std::unique_lock lock(m_mutex);
              if (!m_ended.wait_for(lock, std::chrono::minutes(1), [this] { return m_bEnded; }))
                  ::CancelDC(hDC);
          })
    {}
    ~CHangWatch()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_bEnded = true;
        }
        m_ended.notify_all();
        m_thread.join();
    }
    CHangWatch(const CHangWatch&) = delete;
    CHangWatch& operator=(const CHangWatch&) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_bEnded = false;
    std::thread m_thread;
};

// Prints a small page to the dialog's choice, as the program does (the document opened before the
// page, a pipe's reader reading once the print has begun, afterStart done then); how it ended,
// and why (*pError).
inline Printed Print(CPrintDialog& dlg, CPipeReader* pReader, DWORD* pError = nullptr,
                     const std::function<void()>& afterStart = {})
{
    HDC hDC = dlg.m_pd.hDC; // the context the dialog returned, the caller's to delete
    dlg.m_pd.hDC = nullptr;
    if (hDC == nullptr)
        return Printed::FailsAtOnce;
    const CHangWatch watch(hDC);
    DEVMODE quick = *dlg.GetDevMode();
    quick.dmPrintQuality = quick.dmYResolution = 72;
    DOCINFO di{};
    di.cbSize = sizeof di;
    Printed result = Printed::FailsAtOnce;
    if (::ResetDC(hDC, &quick) != nullptr && ::StartDoc(hDC, &di) > 0) {
        if (pReader != nullptr)
            pReader->Read();
        if (afterStart)
            afterStart();
        const bool bOk = ::StartPage(hDC) > 0 && ::EndPage(hDC) > 0 && ::EndDoc(hDC) > 0;
        if (!bOk)
            ::AbortDoc(hDC);
        result = bOk ? Printed::Whole : Printed::Fails;
    }
    if (pError != nullptr)
        *pError = ::PrinterOutputError(hDC);
    ::DeleteDC(hDC);
    return result;
}

inline std::string Kind(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return "nothing";
    if (S_ISLNK(st.st_mode))
        return "link to " + std::filesystem::read_symlink(QFile::encodeName(path).toStdString()).string();
    if (S_ISREG(st.st_mode)) {
        QFile file(path);
        return !file.open(QIODevice::ReadOnly) ? "a file"
               : file.read(4) == "%PDF"        ? "the page"
                                               : "a file of " + std::to_string(file.size()) + " bytes";
    }
    return S_ISDIR(st.st_mode)    ? "a folder"
           : S_ISFIFO(st.st_mode) ? "a pipe"
           : S_ISSOCK(st.st_mode) ? "a socket"
                                  : "a device";
}

inline void WriteFile(const QString& path, const QByteArray& bytes, QFile::Permissions permissions = {})
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    if (permissions)
        file.setPermissions(permissions);
}

// A device number kept for local experiments, which no driver of the machine takes, block or
// character: a node of it stands for a disk or a tape, and opening it reaches none.
constexpr unsigned kNoDriverMajor = 60;

// Whether a driver takes the major number in the given part of /proc/devices ("Block devices:").
inline bool DriverIsThere(const QByteArray& part, unsigned major)
{
    // Without /proc (the check run without it) the number, free on every machine seen, is taken
    // as free.
    QFile devices(QStringLiteral("/proc/devices"));
    if (!devices.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> lines = devices.readAll().split('\n');
    const qsizetype first = lines.indexOf(part);
    for (qsizetype i = first + 1; first >= 0 && i < lines.size() && !lines[i].isEmpty(); ++i)
        if (lines[i].trimmed().split(' ').value(0).toUInt() == major)
            return true;
    return false;
}

} // namespace print_dialog_test
