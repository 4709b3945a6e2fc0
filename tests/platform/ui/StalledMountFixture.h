#pragma once

// The tests' file system that stops answering on cue (StalledMount.c), as a network share whose
// server went away, or answers slowly, as a distant one: mounted while a CStalledMount lives, at a
// given point or in a folder of its own. Stall() makes every request to it wait until Release(),
// which its end runs too, so that nothing waits for good; Hold() makes each request that comes
// from then on wait until the test lets it through (Let), so that a test holds a look-up's step
// instead of a time; Slow() makes each request take a while, as a distant server's does.

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <string>

#include <sys/mount.h>
#include <unistd.h>

class CStalledMount {
public:
    explicit CStalledMount(const QString& at = {})
    {
#ifndef KP_STALLED_MOUNT
        skip = "the test file system was not built (libfuse3-dev is missing)";
#else
        if (::geteuid() != 0)
            skip = "mounting the test file system needs root";
        else if (::access("/dev/fuse", R_OK | W_OK) != 0)
            skip = "there is no /dev/fuse";
        if (!skip.empty() || !m_dir.isValid())
            return;
        point = at.isEmpty() ? m_dir.path() + "/mount" : at;
        m_stallFile = m_dir.path() + "/stall";
        QDir().mkpath(point);
        // It says "ready <pid>" once mounted.
        const std::string command = std::string("'") + KP_STALLED_MOUNT + "' '" +
                                    QFile::encodeName(m_stallFile).toStdString() + "' '" +
                                    QFile::encodeName(point).toStdString() + "'";
        m_pServer = ::popen(command.c_str(), "r");
        char line[64] = {};
        ok = m_pServer != nullptr && std::fgets(line, sizeof line, m_pServer) != nullptr &&
             std::sscanf(line, "ready %d", &m_nServer) == 1;
        if (!ok)
            skip = "the test file system could not be mounted";
#endif
    }
    ~CStalledMount()
    {
        Release();
        // A look-up may still hold the mount: it goes once unused, and its server ends now.
        if (ok) {
            ::umount2(QFile::encodeName(point).constData(), MNT_DETACH);
            ::kill(m_nServer, SIGTERM);
        }
        if (m_pServer != nullptr)
            ::pclose(m_pServer);
    }
    CStalledMount(const CStalledMount&) = delete;
    CStalledMount& operator=(const CStalledMount&) = delete;

    void Stall() { QFile(m_stallFile).open(QIODevice::WriteOnly); }
    void Release()
    {
        QFile::remove(m_stallFile);
        QFile::remove(Beside("allowed"));
    }
    /// How many requests have come to it.
    long Asked() const
    {
        QFile file(Beside("asked"));
        return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toLong() : 0;
    }
    /// Requests that come from now on wait until Let() lets them through.
    void Hold() { Write("allowed", QByteArray::number(static_cast<qlonglong>(Asked()))); }
    /// Lets n more requests held through.
    void Let(long n)
    {
        QFile file(Beside("allowed"));
        const long nAllowed = file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toLong() : Asked();
        file.close();
        Write("allowed", QByteArray::number(static_cast<qlonglong>(nAllowed + n)));
    }
    /// Each request answered after least to most milliseconds, drawn for each.
    void Slow(int msLeast, int msMost) { Write("delay", QByteArray::number(msLeast) + " " + QByteArray::number(msMost)); }

    bool ok = false;
    std::string skip;
    QString point;

private:
    QString Beside(const char* pszName) const { return m_dir.path() + "/" + pszName; }
    // Written whole, so that the mount never reads half a number.
    void Write(const char* pszName, const QByteArray& text) const
    {
        QFile file(Beside(pszName) + ".new");
        if (file.open(QIODevice::WriteOnly) && file.write(text) == text.size()) {
            file.close();
            ::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(Beside(pszName)).constData());
        }
    }

    QTemporaryDir m_dir;
    QString m_stallFile;
    FILE* m_pServer = nullptr;
    pid_t m_nServer = 0;
};
