/*
 * Fetches the dedication text, cuts it out of the reply, enciphers it into a file and lets the
 * catalogue reload. Start hands a heap copy of the callback to DedicationThread, which runs
 * Download and reports the result. Download holds one process-wide lock from the request to the
 * reload, so two downloads in the process cannot write the file at the same time.
 */
#include "online/CDedicationDownload.h"

#include "astro/CProgramState.h"
#include "catalogue/CDedicationFile.h"
#include "online/CWebRequest.h"
#include "online/FormEncoding.h"
#include "online/OnlineSettings.h"
#include "online/OnlineWorkers.h"
#include "platform/sys/DataPaths.h"

#include <memory>
#include <mutex>

namespace {

std::mutex& DownloadLock()
{
    static std::mutex* s_pLock = new std::mutex; // never destroyed: a worker may outlive main
    return *s_pLock;
}

} // namespace

CString CDedicationDownload::BuildRequest(const CString& strHost)
{
    return FormatFormPost("/PHP/cppstardedication.php", "Kovra Razarevuzov", strHost, "&modus=getstardedication");
}

BOOL CDedicationDownload::ExtractPayload(const CString& strReply, CString& strPayload)
{
    const int nStart = strReply.Find("SJD");
    const int nEnd = strReply.Find("HOA");
    if (nStart < 0 || nEnd < 0)
        return FALSE;
    // "SJD:ABCHOA" gives nStart 0, nFirst 4 and nEnd 7, so the payload is "ABC".
    const int nFirst = nStart + 4;
    strPayload = nEnd > nFirst ? strReply.Mid(nFirst, nEnd - nFirst) : CString();
    return TRUE;
}

std::string CDedicationDownload::FileBytes(const CString& strPayload)
{
    const std::size_t nPayload = strPayload.Str().size();
    // A payload of 2047 bytes gives 2048, and one of 2048 gives 2056, so at least one zero byte
    // follows it.
    const std::size_t nSize = std::max<std::size_t>(2048, (nPayload + 1 + 7) / 8 * 8);
    std::string plain(nSize, '\0');
    plain.replace(0, nPayload, strPayload.Str());
    return CDedicationFile::Encipher(plain);
}

CDedicationDownload::EResult CDedicationDownload::Download(BOOL bWaitForRunning)
{
    std::unique_lock lock(DownloadLock(), std::defer_lock);
    if (bWaitForRunning)
        lock.lock();
    else if (!lock.try_lock())
        return AlreadyRunning; // the running download brings the same list

    CWebRequest request;
    const CString host = GetServerHost();
    request.SetRequest(BuildRequest(host));
    request.Execute(host, GetServerPort());
    CString payload;
    // A reply without both markers fails before the write, so the file and the catalogue stay as
    // they were.
    if (!ExtractPayload(request.GetBody(), payload) ||
        !WriteFileLocked(CDedicationFile::DefaultPath(), FileBytes(payload)))
        return Failed;
    g_ProgramState.m_Catalogue.LoadDedications();
    return Updated;
}

DWORD WINAPI CDedicationDownload::DedicationThread(LPVOID pParameter)
{
    const std::unique_ptr<DoneCallback> fnDone(static_cast<DoneCallback*>(pParameter));
    CDedicationDownload download;
    // With a callback the download waits for the lock, so the callback does not get
    // AlreadyRunning.
    const EResult result = download.Download(fnDone != nullptr);
    if (fnDone)
        (*fnDone)(result);
    return 0;
}

void CDedicationDownload::Start(DoneCallback fnDone)
{
    auto* pDone = fnDone ? new DoneCallback(std::move(fnDone)) : nullptr;
    // A started worker owns pDone and may already have deleted it; only when none started is it
    // called, on this thread, and freed here.
    if (!StartOnlineWorker(DedicationThread, pDone)) {
        if (pDone)
            (*pDone)(Failed);
        delete pDone;
    }
}
