// Printer contexts over QPrinter: each page is drawn into an image of the printable area in the
// printer's device pixels, by the same rules as the screen, and goes to the printer at EndPage.
// A PDF file is opened without waiting at StartDoc, which may run on another thread, as may what
// follows the drawing (EndPage, EndDoc); CancelDC stops them from any thread. Whatever the print
// made is given up by the thread that made it, never by the one that cancels (the window's).

#include "platform/gdi/CDC.h"
#include "platform/gdi/CDrawSurface.h"
#include "platform/gdi/GdiApi.h"
#include "platform/gdi/private/GdiPrivate.h"

#include <QGuiApplication>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void ApplySettings(KpPrintJob& job, const DEVMODE* dm)
{
    if (!dm)
        return;
    QPrinter& p = *job.printer;
    if (dm->dmFields & DM_ORIENTATION)
        p.setPageOrientation(dm->dmOrientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape : QPageLayout::Portrait);
    if ((dm->dmFields & (DM_PAPERWIDTH | DM_PAPERLENGTH)) == (DM_PAPERWIDTH | DM_PAPERLENGTH) && dm->dmPaperWidth > 0 &&
        dm->dmPaperLength > 0) {
        p.setPageSize(QPageSize(QSizeF(dm->dmPaperWidth / 10.0, dm->dmPaperLength / 10.0), QPageSize::Millimeter));
    } else if (dm->dmFields & DM_PAPERSIZE) {
        p.setPageSize(QPageSize(dm->dmPaperSize == DMPAPER_LETTER ? QPageSize::Letter : QPageSize::A4));
    }
    if ((dm->dmFields & DM_PRINTQUALITY) && dm->dmPrintQuality > 0) {
        job.dpi = dm->dmPrintQuality;
        p.setResolution(job.dpi);
    }
    if ((dm->dmFields & DM_COPIES) && dm->dmCopies > 0)
        p.setCopyCount(dm->dmCopies);
}

KpPrintJob* Job(HDC hDC) { return hDC && hDC->kind == KpDcKind::Printer ? hDC->print.get() : nullptr; }

// The largest page image a job draws into (RGB32): 1.5 GiB, an A3 page at 1200 dpi.
constexpr qint64 kMaxPageBytes = qint64(1536) * 1024 * 1024;

bool PageFits(const KpPrintJob& job)
{
    const QRect r = job.PaintRect();
    return qint64(std::max(1, r.width())) * std::max(1, r.height()) * 4 <= kMaxPageBytes;
}

// A white page image of the given size, or a null one once the job is cancelled. A page at 600 dpi
// is some 140 MB: touched in 4 KiB pages its first fill costs more than drawing and writing the
// page together, so the buffer asks for huge pages, where the system has them, and is filled in
// bands between which a cancel is seen.
QImage NewWhitePage(int width, int height, const KpPrintCancel& cancel)
{
    constexpr std::size_t kHugePage = std::size_t(2) * 1024 * 1024;
    constexpr int kBandRows = 256;
    const std::size_t bytesPerLine = std::size_t(width) * 4;
    const std::size_t bytes = (bytesPerLine * std::size_t(height) + kHugePage - 1) / kHugePage * kHugePage;
    void* pBuffer = std::aligned_alloc(kHugePage, bytes);
    if (pBuffer == nullptr)
        return QImage();
    madvise(pBuffer, bytes, MADV_HUGEPAGE); // a hint only: without huge pages the page is just slower
    QImage page(
        static_cast<uchar*>(pBuffer), width, height, static_cast<qsizetype>(bytesPerLine), QImage::Format_RGB32,
        [](void* p) { std::free(p); }, pBuffer);
    if (page.isNull()) {
        std::free(pBuffer);
        return QImage();
    }
    // White is every byte set, in RGB32.
    for (int y = 0; y < height; y += kBandRows) {
        if (cancel.cancelled)
            return QImage();
        const int rows = std::min(kBandRows, height - y);
        std::memset(static_cast<uchar*>(pBuffer) + bytesPerLine * std::size_t(y), 0xFF,
                    bytesPerLine * std::size_t(rows));
    }
    return page;
}

// Whether everything given to the PDF file so far reached it.
bool PdfWritten(const KpPrintJob& job)
{
    return !job.pdfFile->WriteFailed() && job.pdfFile->error() == QFileDevice::NoError;
}

// What was written to a pipe that its reader has not taken yet; the caller holds the output's lock.
std::uint64_t Unread(const KpPrintCancel& cancel)
{
    int nWaiting = 0;
    if (cancel.queryFd >= 0 && cancel.queryPipe && ::ioctl(cancel.queryFd, FIONREAD, &nWaiting) == 0 && nWaiting > 0)
        return static_cast<std::uint64_t>(nWaiting);
    return 0;
}

// Ends the PDF file: the writer's last bytes, then the flush to disk, each checked. A file that
// did not get all its bytes is removed rather than left without its end.
bool FinishPdf(KpPrintJob& job, bool ok)
{
    if (job.painter && job.painter->isActive())
        ok = job.painter->end() && ok;
    if (ok)
        job.cancel.bytesWhole = job.cancel.bytesTaken + static_cast<std::uint64_t>(job.pdfFile->Pending());
    ok = ok && job.pdfFile->Drain();
    // A device in the file's place cannot sync (EINVAL); its writes were checked already.
    ok = ok && PdfWritten(job) && job.pdfFile->flush();
    if (ok && ::fsync(job.pdfFile->handle()) != 0 && errno != EINVAL) {
        job.cancel.NoteError(errno);
        ok = false;
    }
    {
        const std::lock_guard lock(job.cancel.outputMutex);
        // What the reader never took (a reader that quit) stays out of the count once nobody asks.
        job.cancel.bytesTaken -= std::min(job.cancel.bytesTaken.load(), Unread(job.cancel));
        job.cancel.queryFd = -1;
    }
    job.pdfFile->close();
    ok = ok && PdfWritten(job) && !job.cancel.cancelled;
    if (ok) {
        // A cancel that comes now finds the file whole and leaves it.
        const std::lock_guard lock(job.cancel.mutex);
        ok = !job.cancel.cancelled;
        if (ok && !kpgdi::CommitReplacement(job)) {
            job.cancel.NoteError(errno);
            ok = false;
        }
        job.cancel.finished = ok;
        // The file is whole at its name: nothing is left for a later start to remove.
        if (ok)
            kpgdi::DropAside(job.aside);
    }
    if (!ok)
        kpgdi::DiscardOutput(job);
    {
        const std::lock_guard lock(job.cancel.mutex); // a cancel may be putting old content back
        job.pageFile.Reset();                            // the page's lock goes with it
    }
    job.pdfWriter.reset();
    job.pdfFile.reset();
    return ok;
}

// Lets other threads ask a pipe how much of what was written its reader has not taken.
void NoteQueryFd(KpPrintJob& job)
{
    struct stat st {};
    const int fd = job.pdfFile->handle();
    const bool bKnown = ::fstat(fd, &st) == 0;
    const std::lock_guard lock(job.cancel.outputMutex);
    job.cancel.queryFd = fd;
    job.cancel.queryPipe = bKnown && S_ISFIFO(st.st_mode);
}

// Starts the painter on the printer, or on a new PDF file.
bool BeginPainting(KpPrintJob& job)
{
    job.painter = std::make_unique<QPainter>();
    if (job.toPdf) {
        if (job.openLater) {
            job.openLater = false;
            job.outputFd = kpgdi::OpenWhenRead(job);
            if (job.outputFd < 0 && !job.cancel.cancelled)
                job.cancel.NoteError(errno);
        }
        job.pdfFile = std::make_unique<KpCheckedFile>(job.cancel);
        if (job.outputFd >= 0 && job.pdfFile->open(job.outputFd, QIODevice::WriteOnly | QIODevice::Unbuffered,
                                                   QFileDevice::AutoCloseHandle)) {
            job.outputFd = -1;
            NoteQueryFd(job);
            job.pdfWriter = std::make_unique<QPdfWriter>(job.pdfFile.get());
            job.pdfWriter->setPageLayout(job.printer->pageLayout());
            job.pdfWriter->setResolution(job.dpi);
            job.pdfWriter->setTitle(job.printer->docName());
            if (job.painter->begin(job.pdfWriter.get()) && PdfWritten(job))
                return true;
            job.painter.reset();
            FinishPdf(job, false);
            return false;
        }
        job.pdfFile.reset();
        kpgdi::DiscardOutput(job);
    } else if (job.painter->begin(job.printer.get()) && job.printer->printerState() != QPrinter::Error) {
        return true;
    }
    job.painter.reset();
    return false;
}

// Whether the device still takes data: a printer in its error state or a PDF file that missed a
// write (a full disk) does not.
bool DeviceOk(const KpPrintJob& job)
{
    return job.toPdf ? job.pdfFile && PdfWritten(job) : job.printer->printerState() != QPrinter::Error;
}

// Gives up the document: a PDF file is removed, a printer job cancelled.
void AbortPainting(KpPrintJob& job)
{
    if (job.toPdf) {
        if (job.pdfFile)
            FinishPdf(job, false);
        else
            kpgdi::DiscardOutput(job);
    } else if (job.painter && job.painter->isActive()) {
        job.printer->abort();
        job.painter->end();
    }
    job.painter.reset();
}

} // namespace

KpPrintCancel::KpPrintCancel() : wakeFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

KpPrintCancel::~KpPrintCancel()
{
    if (wakeFd >= 0)
        ::close(wakeFd);
}

bool KpPrintCancel::Wait(int fd, short events, int timeoutMs)
{
    const struct Waiting {
        std::atomic<int>& count;
        explicit Waiting(std::atomic<int>& c) : count(c) { ++count; }
        ~Waiting() { --count; }
    } waiting(waitsForOutput);
    pollfd fds[2] = {{wakeFd, POLLIN, 0}, {fd, events, 0}};
    while (!cancelled && ::poll(fds, fd >= 0 ? 2 : 1, timeoutMs) < 0 && errno == EINTR) {
    }
    return !cancelled;
}

void KpPrintCancel::NoteError(int nErrno)
{
    int none = 0;
    outputErrno.compare_exchange_strong(none, nErrno != 0 ? nErrno : EIO);
}

qint64 KpCheckedFile::Put(const char* data, qint64 len, bool bWait)
{
    // A pipe whose reader went away fails the write; its signal, which would end the program, is
    // held off for this thread and taken back.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    sigset_t previous;
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
    qint64 done = 0;
    bool bBrokenPipe = false;
    while (done < len && !m_cancel.cancelled) {
        ssize_t n = 0;
        int error = 0;
        {
            const std::lock_guard lock(m_cancel.outputMutex);
            // A cancel may have put a file's old content back meanwhile: nothing more goes in.
            if (m_cancel.cancelled)
                break;
            n = ::write(handle(), data + done, static_cast<size_t>(len - done));
            error = errno;
            if (n > 0)
                m_cancel.bytesTaken += static_cast<std::uint64_t>(n);
        }
        bBrokenPipe = bBrokenPipe || (n < 0 && error == EPIPE);
        if (n > 0) {
            done += n;
        } else if (n < 0 && error == EAGAIN) {
            if (!bWait)
                break;
            m_cancel.Wait(handle(), POLLOUT, -1); // a pipe whose reader has not caught up
        } else if (n == 0 || error != EINTR) {
            m_cancel.NoteError(n < 0 ? error : EIO);
            m_bWriteFailed = true;
            break;
        }
    }
    if (bBrokenPipe && !sigismember(&previous, SIGPIPE)) {
        const timespec noWait{};
        sigtimedwait(&pipeSignal, nullptr, &noWait);
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    m_bWriteFailed = m_bWriteFailed || (done != len && m_cancel.cancelled);
    return done;
}

qint64 KpCheckedFile::writeData(const char* data, qint64 len)
{
    // What waits goes first, as far as the output takes it now; what it cannot take joins it.
    if (Pending() > 0)
        Taken(Put(m_pending.constData() + m_nPendingStart, Pending(), false));
    const qint64 done = Pending() == 0 && !m_bWriteFailed ? Put(data, len, false) : 0;
    if (m_bWriteFailed || m_cancel.cancelled) {
        m_bWriteFailed = true;
        return done > 0 ? done : -1;
    }
    m_pending.append(data + done, static_cast<qsizetype>(len - done));
    return len;
}

void KpCheckedFile::Taken(qint64 nBytes)
{
    m_nPendingStart += static_cast<qsizetype>(nBytes);
    // Moved down only now and then: the document waiting here may be megabytes.
    if (m_nPendingStart == m_pending.size() || m_nPendingStart > m_pending.size() / 2) {
        m_pending.remove(0, m_nPendingStart);
        m_nPendingStart = 0;
    }
}

bool KpCheckedFile::Drain()
{
    Taken(Put(m_pending.constData() + m_nPendingStart, Pending(), true));
    m_bWriteFailed = m_bWriteFailed || Pending() > 0;
    return !m_bWriteFailed;
}

KpPrintJob::~KpPrintJob()
{
    if (outputFd >= 0)
        ::close(outputFd);
}

namespace kpgdi {

void DestroyPrintJob(KpDeviceContext* dc)
{
    KpPrintJob* job = dc->print.get();
    if (!job)
        return;
    if (job->docStarted)
        AbortPainting(*job);
    dc->target = nullptr;
    dc->print.reset();
}

int PrinterCaps(const KpDeviceContext* dc, int nIndex)
{
    const KpPrintJob* job = dc->print.get();
    if (!job)
        return 0;
    const QRect paint = job->PaintRect();
    const QRect full = job->FullRect();
    const QRectF paintMm = job->printer->pageLayout().paintRect(QPageLayout::Millimeter);
    switch (nIndex) {
    case TECHNOLOGY: return DT_RASPRINTER;
    case HORZRES: return paint.width();
    case VERTRES: return paint.height();
    case HORZSIZE: return static_cast<int>(std::lround(paintMm.width()));
    case VERTSIZE: return static_cast<int>(std::lround(paintMm.height()));
    case LOGPIXELSX:
    case LOGPIXELSY: return job->dpi;
    case BITSPIXEL: return 24;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case RASTERCAPS: return RC_BITBLT | RC_STRETCHBLT;
    case PHYSICALWIDTH: return full.width();
    case PHYSICALHEIGHT: return full.height();
    case PHYSICALOFFSETX: return paint.left() - full.left();
    case PHYSICALOFFSETY: return paint.top() - full.top();
    default: return 0;
    }
}

} // namespace kpgdi

HDC CreateDC(LPCSTR lpszDriver, LPCSTR lpszDevice, LPCSTR lpszOutput, const DEVMODE* lpInitData)
{
    if (lpszDriver && qstricmp(lpszDriver, "DISPLAY") == 0)
        return CreateSurfaceDC(GetScreenSurface(), nullptr);
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return nullptr;
    auto job = std::make_unique<KpPrintJob>();
    // A file is always a PDF: the print dialog offers no other format to print to.
    job->toPdf = lpszOutput != nullptr && *lpszOutput != '\0';
    job->printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrinter& p = *job->printer;
    if (job->toPdf) {
        job->outputFile = lpszOutput;
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(QString::fromUtf8(lpszOutput));
        p.setPageSize(QPageSize(QPageSize::A4));
        p.setPageMargins(QMarginsF(0, 0, 0, 0));
        p.setFullPage(true);
        job->dpi = 300;
        p.setResolution(job->dpi);
    } else {
        p.setOutputFormat(QPrinter::NativeFormat);
        if (lpszDevice && *lpszDevice)
            p.setPrinterName(QString::fromUtf8(lpszDevice));
        if (!p.isValid())
            return nullptr;
        job->dpi = p.resolution();
    }
    p.setPageOrientation(QPageLayout::Portrait);
    ApplySettings(*job, lpInitData);
    auto* dc = new KpDeviceContext();
    dc->kind = KpDcKind::Printer;
    dc->logPixelsX = dc->logPixelsY = job->dpi;
    dc->print = std::move(job);
    return dc;
}

HDC ResetDC(HDC hDC, const DEVMODE* lpDevMode)
{
    KpPrintJob* job = Job(hDC);
    if (!job || job->pageOpen)
        return nullptr;
    // Settings whose page could not be drawn are refused, and the old ones stay.
    const QPageLayout layout = job->printer->pageLayout();
    const int dpi = job->dpi;
    const int copies = job->printer->copyCount();
    ApplySettings(*job, lpDevMode);
    if (!PageFits(*job)) {
        job->printer->setPageLayout(layout);
        job->dpi = dpi;
        job->printer->setResolution(dpi);
        job->printer->setCopyCount(copies);
        return nullptr;
    }
    hDC->logPixelsX = hDC->logPixelsY = job->dpi;
    return hDC;
}

int StartDoc(HDC hDC, const DOCINFO* lpDocInfo)
{
    KpPrintJob* job = Job(hDC);
    // A job stopped before its document starts opens nothing.
    if (!job || job->docStarted || job->cancel.cancelled)
        return SP_ERROR;
    if (lpDocInfo && lpDocInfo->lpszDocName)
        job->printer->setDocName(QString::fromUtf8(lpDocInfo->lpszDocName));
    // A PDF file is opened now, so a path that cannot be written stops the job before any page.
    if (job->toPdf && !kpgdi::OpenOutput(*job)) {
        job->cancel.NoteError(errno);
        return SP_ERROR;
    }
    // A cancel that came while the output was being made finds nothing to remove itself: this
    // thread, which made it, gives it up.
    if (job->cancel.cancelled) {
        kpgdi::DiscardOutput(*job);
        return SP_ERROR;
    }
    job->docStarted = true;
    return 1;
}

int StartPage(HDC hDC)
{
    KpPrintJob* job = Job(hDC);
    if (!job || !job->docStarted || job->pageOpen)
        return SP_ERROR;
    if (!PageFits(*job))
        return SP_ERROR;
    const QRect r = job->PaintRect();
    job->page = NewWhitePage(std::max(1, r.width()), std::max(1, r.height()), job->cancel);
    if (job->page.isNull()) {
        if (!job->cancel.cancelled)
            job->cancel.NoteError(ENOMEM);
        return SP_ERROR;
    }
    kpgdi::SetTarget(hDC, &job->page);
    job->pageOpen = true;
    return 1;
}

int EndPage(HDC hDC)
{
    KpPrintJob* job = Job(hDC);
    if (!job || !job->pageOpen)
        return SP_ERROR;
    job->pageOpen = false;
    hDC->target = nullptr;
    bool ok = !job->cancel.cancelled;
    if (ok && !job->painter)
        ok = BeginPainting(*job);
    else if (job->pagesDone > 0)
        ok = job->pdfWriter ? job->pdfWriter->newPage() : job->printer->newPage();
    if (ok)
        job->painter->drawImage(QPoint(0, 0), job->page);
    job->page = QImage();
    ++job->pagesDone;
    return ok && DeviceOk(*job) ? 1 : SP_ERROR;
}

int EndDoc(HDC hDC)
{
    KpPrintJob* job = Job(hDC);
    if (!job || !job->docStarted)
        return SP_ERROR;
    if (job->pageOpen)
        EndPage(hDC);
    bool ok = true;
    if (job->pdfFile)
        ok = FinishPdf(*job, true);
    else if (job->painter)
        ok = job->painter->end() && DeviceOk(*job);
    job->painter.reset();
    job->docStarted = false;
    return ok ? 1 : SP_ERROR;
}

int AbortDoc(HDC hDC)
{
    KpPrintJob* job = Job(hDC);
    if (!job)
        return SP_ERROR;
    job->pageOpen = false;
    hDC->target = nullptr;
    AbortPainting(*job);
    job->docStarted = false;
    if (job->toPdf) {
        kpgdi::DiscardOutput(*job);
        // Closed here, on the thread that gives the page up: closing a file asks a share too,
        // and the context may be deleted on the window's thread.
        const std::lock_guard lock(job->cancel.mutex);
        if (job->outputFd >= 0)
            ::close(std::exchange(job->outputFd, -1));
        job->pageFile.Reset();
        job->aside.page.Reset();
        job->aside.old.Reset();
    }
    return 1;
}

BOOL PrinterWaitsForOutput(HDC hDC)
{
    const KpPrintJob* job = Job(hDC);
    return job != nullptr && job->cancel.waitsForOutput > 0;
}

ULONGLONG PrinterOutputTaken(HDC hDC)
{
    KpPrintJob* job = Job(hDC);
    if (job == nullptr)
        return 0;
    KpPrintCancel& cancel = job->cancel;
    // A write to a slow disk holds the lock: the asking thread (the window's) gets the last answer.
    const std::unique_lock lock(cancel.outputMutex, std::try_to_lock);
    if (!lock.owns_lock())
        return cancel.lastTaken;
    std::uint64_t taken = cancel.bytesTaken;
    taken -= std::min(taken, Unread(cancel));
    cancel.lastTaken = taken;
    return taken;
}

ULONGLONG PrinterOutputSize(HDC hDC)
{
    const KpPrintJob* job = Job(hDC);
    return job != nullptr ? job->cancel.bytesWhole.load() : 0;
}

BOOL PrinterOutputKeepsPart(HDC hDC)
{
    const KpPrintJob* job = Job(hDC);
    return job != nullptr && job->toPdf && !job->cancel.ownsFile && !job->aside.kept;
}

std::string PrinterOutputKeptCopy(HDC hDC)
{
    const KpPrintJob* job = Job(hDC);
    return job != nullptr ? job->aside.copyLeft : std::string();
}

DWORD PrinterOutputError(HDC hDC)
{
    const KpPrintJob* job = Job(hDC);
    if (job == nullptr)
        return 0;
    struct Cause {
        int nErrno;
        DWORD dwError;
    };
    static constexpr Cause kCauses[] = {
        {ENOSPC, ERROR_DISK_FULL},      {EDQUOT, ERROR_DISK_FULL},       {EFBIG, ERROR_DISK_FULL},
        {EPIPE, ERROR_BROKEN_PIPE},     {ECONNRESET, ERROR_BROKEN_PIPE}, {ENXIO, ERROR_NOT_SUPPORTED},
        {ENODEV, ERROR_NOT_SUPPORTED},  {EINVAL, ERROR_NOT_SUPPORTED},   {EOPNOTSUPP, ERROR_NOT_SUPPORTED},
        {ENOENT, ERROR_PATH_NOT_FOUND}, {ENOTDIR, ERROR_PATH_NOT_FOUND}, {EACCES, ERROR_ACCESS_DENIED},
        {EPERM, ERROR_ACCESS_DENIED},   {EROFS, ERROR_ACCESS_DENIED},    {EISDIR, ERROR_ACCESS_DENIED},
        {ENOMEM, ERROR_OUTOFMEMORY},    {ESTALE, ERROR_FILE_INVALID},
    };
    if (job->aside.bNotKept)
        return job->aside.bInMemory ? ERROR_OLD_CONTENT_IN_MEMORY : ERROR_OLD_CONTENT_NOT_KEPT;
    const int nErrno = job->cancel.outputErrno;
    if (nErrno == 0)
        return job->cancel.cancelled ? ERROR_CANCELLED : 0;
    for (const Cause& cause : kCauses)
        if (cause.nErrno == nErrno)
            return cause.dwError;
    return ERROR_WRITE_FAULT;
}

BOOL CancelDC(HDC hDC)
{
    KpPrintJob* job = Job(hDC);
    if (!job)
        return FALSE;
    job->cancel.cancelled = true;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(job->cancel.wakeFd, &one, sizeof one);
    return TRUE;
}

int CDC::StartDoc(const DOCINFO* lpDocInfo) { return ::StartDoc(m_hDC, lpDocInfo); }

int CDC::StartDoc(LPCTSTR lpszDocName)
{
    DOCINFO di{};
    di.cbSize = sizeof(DOCINFO);
    di.lpszDocName = lpszDocName;
    return ::StartDoc(m_hDC, &di);
}

int CDC::StartPage() { return ::StartPage(m_hDC); }
int CDC::EndPage() { return ::EndPage(m_hDC); }
int CDC::EndDoc() { return ::EndDoc(m_hDC); }
int CDC::AbortDoc() { return ::AbortDoc(m_hDC); }

BOOL CDC::ResetDC(const DEVMODE* lpDevMode)
{
    if (!lpDevMode)
        return FALSE;
    return ::ResetDC(m_hDC, lpDevMode) != nullptr;
}
