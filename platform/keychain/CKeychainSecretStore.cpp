/*
 * Turns each read, write or delete into one asynchronous QtKeychain job and blocks the caller
 * until that job ends or times out. The three methods first check for a Qt application object,
 * then prepare a job and hand it to RunJob. GetSecretStore picks between an installed store and a
 * function-local keychain store through one atomic pointer.
 */
#include "platform/keychain/CKeychainSecretStore.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

#include <atomic>
#include <memory>

namespace {

constexpr char kService[] = "KovraPlanetarium";

std::atomic<ISecretStore*> g_pInstalledStore{nullptr};

QString ToQt(const CString& s) { return QString::fromUtf8(s.Str().data(), s.GetLength()); }

// Runs the job to its end or the time-out; true when it finished in time without an error. The
// job must live on a thread with a Qt application object.
bool RunJob(QKeychain::Job& job, int nTimeoutMs, QKeychain::Error* pError = nullptr)
{
    // The job is a local of the caller, so it must not delete itself when it finishes.
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    QEventLoop loop;
    bool bFinished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        bFinished = true;
        loop.quit();
    });
    QTimer::singleShot(nTimeoutMs, &loop, &QEventLoop::quit);
    job.start();
    // A job may finish inside start(); quit() has no effect on a loop not yet running, so exec()
    // would then wait for the whole time-out.
    if (!bFinished)
        loop.exec();
    if (pError)
        *pError = bFinished ? job.error() : QKeychain::OtherError;
    return bFinished && job.error() == QKeychain::NoError;
}

bool HaveApplication() { return QCoreApplication::instance() != nullptr; }

} // namespace

bool CKeychainSecretStore::ReadSecret(const CString& strName, CString& strSecret)
{
    if (!HaveApplication())
        return false;
    QKeychain::ReadPasswordJob job(QString::fromLatin1(kService));
    job.setKey(ToQt(strName));
    if (!RunJob(job, m_nTimeoutMs))
        return false;
    // Reached only on success, so a failed read leaves strSecret as the caller passed it.
    strSecret = CString(job.textData().toUtf8().toStdString());
    return true;
}

bool CKeychainSecretStore::WriteSecret(const CString& strName, const CString& strSecret)
{
    if (!HaveApplication())
        return false;
    QKeychain::WritePasswordJob job(QString::fromLatin1(kService));
    job.setKey(ToQt(strName));
    job.setTextData(ToQt(strSecret));
    return RunJob(job, m_nTimeoutMs);
}

bool CKeychainSecretStore::DeleteSecret(const CString& strName)
{
    if (!HaveApplication())
        return false;
    QKeychain::DeletePasswordJob job(QString::fromLatin1(kService));
    job.setKey(ToQt(strName));
    QKeychain::Error error = QKeychain::NoError;
    // A missing entry counts as deleted, while a time-out arrives here as OtherError and gives
    // false.
    return RunJob(job, m_nTimeoutMs, &error) || error == QKeychain::EntryNotFound;
}

ISecretStore& GetSecretStore()
{
    static CKeychainSecretStore s_Keychain;
    ISecretStore* p = g_pInstalledStore.load();
    return p ? *p : s_Keychain;
}

void SetSecretStore(ISecretStore* pStore) { g_pInstalledStore = pStore; }
