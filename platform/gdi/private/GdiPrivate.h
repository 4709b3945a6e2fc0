#pragma once

// The drawing layer's inside: the objects behind the handles and the device-context state. Only
// the layer's own sources include this header.

#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiApi.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/core/CFileDescriptor.h"

#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <sys/stat.h>

class CDrawSurface;
struct KpPrintSwapSeam;

enum class KpObjKind { Pen, Brush, Font, Bitmap, Palette };

struct KpGdiObject {
    explicit KpGdiObject(KpObjKind k) : kind(k) {}
    virtual ~KpGdiObject();
    KpGdiObject(const KpGdiObject&) = delete;
    KpGdiObject& operator=(const KpGdiObject&) = delete;

    KpObjKind kind;
    bool stock = false;
    int selectCount = 0;        // device contexts holding it
    bool deletePending = false; // deleted while selected: freed when the last context lets go
    CGdiObject* permanent = nullptr;
    std::unique_ptr<CGdiObject> temp; // the wrapper FromHandle hands out, never owning the handle
};

struct KpPen : KpGdiObject {
    KpPen() : KpGdiObject(KpObjKind::Pen) {}
    int style = PS_SOLID;
    int width = 1;
    COLORREF color = 0;
};

struct KpBrush : KpGdiObject {
    KpBrush() : KpGdiObject(KpObjKind::Brush) {}
    int style = BS_SOLID;
    COLORREF color = 0;
};

struct KpFont : KpGdiObject {
    KpFont() : KpGdiObject(KpObjKind::Font) { advances.fill(-1); }
    ~KpFont() override;
    LOGFONT lf{};
    QFont font;            // what the layer draws with, on a window's own pixels
    QFont screenFont;      // what the toolkit draws a window's text with, at the screen's device ratio
    bool resolved = false; // font and metrics made (needs the toolkit)
    std::unique_ptr<QFontMetrics> metrics;
    // Widths of the texts measured with this font: panes measure the same labels on every paint.
    std::unordered_map<QString, int> widths;
    // Advances of the Latin-1 characters whose widths add up (AddedWidth in GdiText.cpp), -1 until
    // measured: numbers that change on every paint are measured without the shaper.
    std::array<int, 256> advances;
    int ascent = 0;
    int descent = 0;
    int internalLeading = 0;
    int aveCharWidth = 0;
    int maxCharWidth = 0;
};

// One line of text as drawn on a window's pixels that show enlarged (CScaledText), in client
// pixels: the pixels of its cell (within its clip) before and after its letters, and how to draw it
// again at the screen's resolution.
struct KpTextRun {
    QRect cell;
    QImage before;
    QImage after;
    QPoint at; // the top-left corner of the line's cell
    QString text;
    QFont font;       // the drawing font, whose advances place the letters
    QFont screenFont; // what draws them
    int ascent = 0;
    QColor color;
    QRect underline; // empty: none
};

struct KpBitmap : KpGdiObject {
    KpBitmap() : KpGdiObject(KpObjKind::Bitmap) {}
    // Pixels as drawn: RGB32, 0xFFRRGGBB. For a DIB section this is a working copy of the raw bits.
    QImage image;
    bool mono = false;
    SIZE dimension{0, 0}; // SetBitmapDimension's record, in 0.1 mm
    // DIB sections only: the bits in their own layout, with the colour table beside them.
    bool dib = false;
    int bpp = 32;
    bool topDown = false;
    int rowBytes = 0;
    std::vector<RGBQUAD> colorTable;
    std::unique_ptr<std::uint32_t[]> rawStorage; // 4-byte aligned raw bits
    BYTE* raw = nullptr;
    bool drawn = false; // drawn on through a context since the raw bits were last synchronised

    int Width() const { return image.width(); }
    int Height() const { return image.height(); }
    /// Refreshes the working image from the raw bits (DIB sections), reading the colour table now.
    void SyncFromRaw();
    /// Writes the working image back into the raw bits when it was drawn on (DIB sections).
    void SyncToRaw();
};

struct KpPalette : KpGdiObject {
    KpPalette() : KpGdiObject(KpObjKind::Palette) {}
    std::vector<PALETTEENTRY> entries;
};

// An icon: ARGB32 pixels, alpha 0 where the mask is white.
struct HICON__ {
    QImage image;
    bool fIcon = true;
    int xHotspot = 0;
    int yHotspot = 0;
    bool shared = false; // LoadIcon's: lives as long as the program
};

// What a print job's writing shares with the thread that may cancel it (CancelDC): the request,
// a descriptor that wakes a writer waiting on its output, and whether the document was finished.
struct KpPrintCancel {
    KpPrintCancel();
    ~KpPrintCancel();
    KpPrintCancel(const KpPrintCancel&) = delete;
    KpPrintCancel& operator=(const KpPrintCancel&) = delete;

    /// Waits until fd is ready for events (POLLOUT), a cancel comes, or timeoutMs passes (-1: no
    /// limit); false once cancelled.
    bool Wait(int fd, short events, int timeoutMs);

    /// Keeps the first failure the output gave (an errno value).
    void NoteError(int nErrno);

    std::atomic<bool> cancelled{false};
    std::atomic<int> waitsForOutput{0};       // a writer waits for its output to take data
    std::atomic<std::uint64_t> bytesTaken{0}; // what the output's writes have taken so far
    std::atomic<std::uint64_t> bytesWhole{0}; // the document's size once all of it is made
    std::atomic<int> outputErrno{0};          // the first failure the output gave
    // The output's descriptor while it is open, and whether it is a pipe, whose own queue tells
    // what its reader has not taken yet. Writes and the count of bytes taken change under the lock
    // too, so that the two always agree for another thread.
    std::mutex outputMutex;
    int queryFd = -1;
    bool queryPipe = false;
    std::atomic<std::uint64_t> lastTaken{0}; // what the reader had taken when last asked
    int wakeFd = -1;
    std::mutex mutex;          // the file's fate: finished whole, or cancelled and removed
    bool finished = false;
    // The regular file that StartDoc made (a new file, or the page beside the file it replaces)
    // or emptied, by its name in its folder and by device and inode: the one file a job that fails
    // may remove. A link, a pipe or a device in the output's place is never removed.
    bool ownsFile = false;
    int ownFolderFd = -1; // the job's
    std::string ownName;
    std::uint64_t fileDevice = 0;
    std::uint64_t fileInode = 0;
};

// A file that remembers a write that did not take all its bytes: the PDF writer goes on after a
// failed write and the file's own error state is cleared by the next one. What a pipe or a socket
// cannot take yet waits here, in order, so that the document is made whole without waiting for a
// slow reader; Drain then writes it, waiting for the reader, and gives up when the job is cancelled.
class KpCheckedFile : public QFile {
public:
    explicit KpCheckedFile(KpPrintCancel& cancel) : m_cancel(cancel) {}
    bool WriteFailed() const { return m_bWriteFailed; }
    /// Bytes written to the file but not taken by it yet.
    qint64 Pending() const { return m_pending.size() - m_nPendingStart; }
    /// Writes what waits, however long the output takes; false when it failed or was cancelled.
    bool Drain();

protected:
    qint64 writeData(const char* data, qint64 len) override;

private:
    // Writes what the output takes now, or all of it when bWait; the number of bytes written.
    qint64 Put(const char* data, qint64 len, bool bWait);
    // Drops what the output took from the front of what waits.
    void Taken(qint64 nBytes);

    KpPrintCancel& m_cancel;
    QByteArray m_pending; // from m_nPendingStart on
    qsizetype m_nPendingStart = 0;
    bool m_bWriteFailed = false;
};

// A file written in place: the page is made whole first, in the user's state folder, and only then
// copied over the file, once its old content is copied beside it, flushed to disk, with a record
// of the file it came from; so a print ended at any instant, even killed, leaves what is needed to
// put the old content back (MendStoppedPrints).
struct KpKeptAside {
    bool kept = false;          // the page goes first to `page`: the file is untouched until the end
    CFileDescriptor folder;     // the copies' folder
    std::string folderName;     // its name, to tell the user
    bool bInMemory = false;     // it lies on memory: no copy is kept there
    std::string stem;           // the copies' names there, before their ends (".page", ".old", ".record")
    CFileDescriptor page;       // the whole page, made first; locked while the print lives
    CFileDescriptor old;        // the room taken for the old content, then its copy
    std::string path;           // the file's whole name without links, for the record
    unsigned mode = 0;          // the file's mode, given again once written (a write clears setuid)
    std::string capability;     // the file's capability, set again once written (a write drops it)
    bool bCapability = false;
    std::string copyLeft;       // the copy of old content that a failed print could not put back
    bool bNotKept = false;      // the old content could not be kept: nothing was written
};

struct KpPrintJob {
    std::unique_ptr<QPrinter> printer; // the settings, and the device of a printer
    // A PDF file is written through a file of our own, unbuffered, so that a failed write (a full
    // disk) shows at the page it hits; the writer is made from the printer's settings.
    std::unique_ptr<KpCheckedFile> pdfFile;
    std::unique_ptr<QPdfWriter> pdfWriter;
    std::unique_ptr<QPainter> painter;
    std::string outputFile;
    // The PDF file's descriptor from StartDoc until the writer takes it; -1 with openLater for a
    // named pipe that had no reader yet (opened by the writing, which waits for one).
    int outputFd = -1;
    bool openLater = false;
    // What the output is bound to: what the print dialog looked at (SetPrintOutputCheck), else
    // what stands at the name when StartDoc looks. The object itself, or for a new file the folder
    // it is made in (newName its whole name), held by a path-only descriptor: held, it cannot be
    // freed, so its inode number cannot come to name another object. Nothing else is opened.
    CFileDescriptor kept;
    bool keptIsFolder = false;
    bool checked = false; // bound by the dialog
    std::string newName;
    // The folder that holds the object at its last name (leaf), held, so that nothing on the way
    // is looked up again by a path; -1 where it is not known (a pipe reached through /proc).
    CFileDescriptor folder;
    std::string leaf;
    // A regular file replaced: the page is written beside it in its folder (cancel.ownName) and
    // takes its name (replaced) only once whole. Where that would change who may read or write it,
    // the file is written in place (inPlace), its old content kept aside (aside) until the end.
    bool replaced = false;
    bool inPlace = false;
    bool mayLoseOld = false; // the user agreed to a print written in place without its old content kept
    CFileDescriptor pageFile; // the page or the file written in place, held (a page locked) to the end
    KpKeptAside aside;
    bool toPdf = false;
    int dpi = 300;
    bool docStarted = false;
    bool pageOpen = false;
    int pagesDone = 0;
    QImage page;
    KpPrintCancel cancel;

    ~KpPrintJob();
    QRect PaintRect() const { return printer->pageLayout().paintRectPixels(dpi); }
    QRect FullRect() const { return printer->pageLayout().fullRectPixels(dpi); }
};

enum class KpDcKind { Memory, Window, Printer, Info };

struct KpDcState {
    KpPen* pen = nullptr;
    KpBrush* brush = nullptr;
    KpFont* font = nullptr;
    KpPalette* palette = nullptr;
    COLORREF textColor = 0;
    COLORREF bkColor = 0xFFFFFF;
    int bkMode = OPAQUE;
    UINT textAlign = TA_LEFT | TA_TOP;
    int rop2 = R2_COPYPEN;
    int stretchMode = BLACKONWHITE;
    int mapMode = MM_TEXT;
    POINT windowOrg{0, 0};
    SIZE windowExt{1, 1};
    POINT viewportOrg{0, 0};
    SIZE viewportExt{1, 1};
    POINT curPos{0, 0};
    QRect userClip; // device pixels; null = none
    bool hasUserClip = false;
};

struct KpDeviceContext {
    KpDeviceContext();
    ~KpDeviceContext();
    KpDeviceContext(const KpDeviceContext&) = delete;
    KpDeviceContext& operator=(const KpDeviceContext&) = delete;

    KpDcKind kind = KpDcKind::Memory;
    KpDcState st;
    std::vector<KpDcState> saved;
    KpBitmap* bitmap = nullptr; // memory contexts: the selected bitmap
    CDrawSurface* surface = nullptr;
    QImage* target = nullptr;      // pixels drawn on; null draws nothing
    QPoint origin;                 // the device pixel of the target's top-left pixel
    std::uint32_t* bits = nullptr; // device row 0 of the target (see SetTarget), taken once per target
    qsizetype stride = 0;          // pixels per row
    QRect baseClip;                // device pixels the context may touch, within the target
    int logPixelsX = 96;
    int logPixelsY = 96;
    int bitsPixel = 32;
    std::unique_ptr<KpPrintJob> print;
    CDC* permanent = nullptr;
    std::unique_ptr<CDC> temp;

    /// The clip in device pixels: base clip and user clip.
    QRect Clip() const { return !target ? QRect() : st.hasUserClip ? (baseClip & st.userClip) : baseClip; }
    static bool Inside(const QRect& r, int x, int y)
    {
        return x >= r.left() && x <= r.right() && y >= r.top() && y <= r.bottom();
    }
    bool IsMono() const { return bitmap && bitmap->mono; }
};

namespace kpgdi {

// Objects (GdiObjects.cpp).
KpGdiObject* StockObject(int index);
void Release(KpGdiObject* obj); // one context lets go of it
void Retain(KpGdiObject* obj);
template <typename T>
T* As(HGDIOBJ h, KpObjKind kind)
{
    return h && h != HGDI_ERROR && h->kind == kind ? static_cast<T*>(h) : nullptr;
}

// Colours.
inline std::uint32_t ToPixel(COLORREF c)
{
    return 0xFF000000u | (static_cast<std::uint32_t>(GetRValue(c)) << 16) |
           (static_cast<std::uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
}
inline COLORREF ToColorRef(std::uint32_t px) { return RGB((px >> 16) & 0xFF, (px >> 8) & 0xFF, px & 0xFF); }
/// A colour as a monochrome target keeps it: white for light colours, black otherwise.
inline std::uint32_t ToMono(std::uint32_t px)
{
    const unsigned lum = ((px >> 16) & 0xFF) * 30 + ((px >> 8) & 0xFF) * 59 + (px & 0xFF) * 11;
    return lum >= 12800 ? 0xFFFFFFFFu : 0xFF000000u;
}
/// The pixel a colour gives on this context's target.
std::uint32_t DevicePixel(const KpDeviceContext* dc, COLORREF c);

// Ternary and binary raster operations on 24-bit colour values.
std::uint32_t Rop3(DWORD rop, std::uint32_t p, std::uint32_t s, std::uint32_t d);
std::uint32_t Rop2(int rop2, std::uint32_t pen, std::uint32_t d);

// Mapping (GdiDc.cpp).
POINT ToDevice(const KpDeviceContext* dc, int x, int y);
POINT ToLogical(const KpDeviceContext* dc, int x, int y);
int ScaleX(const KpDeviceContext* dc, int n); // logical width to device width
int ScaleY(const KpDeviceContext* dc, int n);
/// Draws on image, whose top-left pixel is the device pixel origin.
void SetTarget(KpDeviceContext* dc, QImage* image, QPoint origin = QPoint());
/// The first pixel of device row y of the target.
inline std::uint32_t* Row(const KpDeviceContext* dc, int y) { return dc->bits + y * dc->stride; }

// Spans and primitives in device pixels, clipped (GdiRaster.cpp). A Raster is taken once per
// primitive: the target's pixels and the clip.
struct Raster {
    std::uint32_t* bits = nullptr;
    qsizetype stride = 0;
    QRect clip;
    bool mono = false;
};
Raster MakeRaster(KpDeviceContext* dc);
void FillSpan(const Raster& r, int y, int x0, int x1, std::uint32_t px, int rop2);
void FillSpanPixel(KpDeviceContext* dc, int y, int x0, int x1, std::uint32_t px, int rop2);
void FillRectPixel(KpDeviceContext* dc, const QRect& r, std::uint32_t px, int rop2);
void PutPixel(KpDeviceContext* dc, int x, int y, std::uint32_t px, int rop2);

// Text (GdiText.cpp).
KpFont* MakeFont(const LOGFONT& lf);
KpFont* CurrentFont(KpDeviceContext* dc);
/// Makes the toolkit font and metrics (or stand-in metrics without a toolkit).
void ResolveFont(KpFont* f);

// Bitmaps (GdiBitmaps.cpp).
KpBitmap* MakeBitmap(int w, int h, bool mono);
/// Lets go of the decoded pixels of resource pictures not loaded for a while before now (every
/// load calls it).
void ForgetIdlePictures(std::chrono::steady_clock::time_point now);

// Icons (GdiIcons.cpp): the icon behind a handle, null when it is no live icon.
HICON__* IconFromHandle(HICON hIcon);

// Printing (GdiPrint.cpp).
void DestroyPrintJob(KpDeviceContext* dc);
// The output of a print to a file (GdiPrintOutput.cpp): opened as the job is bound; a named
// pipe's writing end once it has a reader; the page put in the replaced file's place once whole;
// and a document given up, which leaves the output as it was wherever the print can.
bool OpenOutput(KpPrintJob& job);
int OpenWhenRead(KpPrintJob& job);
bool CommitReplacement(KpPrintJob& job);
void DiscardOutput(KpPrintJob& job);
// A file written in place (GdiPrintKeptAside.cpp): the page made first in the copies' folder and
// the room for the old content taken (false with errno where either cannot be: nothing touched);
// the page then written over the file, its old content kept first and put back where the writing
// fails; what the print kept dropped.
bool StageInPlace(KpPrintJob& job, int source);
bool WriteOverNow(KpPrintJob& job, int page, int source);
void DropAside(KpKeptAside& aside);
// Records in the copies' folder, before a print makes a file at or beside the user's name (made
// -1), and again once made (its descriptor), what it makes there: a print whose thread cannot
// give it up before the process ends leaves it to the next start. DropAside drops the record.
void RecordMade(KpKeptAside& aside, const std::string& path, int made);
// What a write takes from a file (setuid and setgid, a capability), noted before and given back
// after it, where this user may.
void NoteWhatWritesDrop(KpKeptAside& aside, int source);
void GiveBackWhatWritesDrop(const KpKeptAside& aside, int target);
// Mends the prints written in place that were killed (only those to the file *pOnly is, when
// given, and telling nothing then: the next start tells).
std::vector<KpKeptCopy> MendStoppedPrints(const struct stat* pOnly);
// The same in the copies' folders named (StateFolder(), OldCacheFolder()): a mend on a thread of
// its own is given them, as the environment may change under it.
std::vector<KpKeptCopy> MendStoppedPrintsIn(const std::string& stateName, const std::string& cacheName,
                                            const struct stat* pOnly);
// Copies what source holds into target from their starts, through interruptions and short writes;
// fnAfterPart is called each time a part is written.
bool CopyAll(int source, int target, const std::function<void()>& fnAfterPart = {});
// Gives a whole page who may read and write the old file source holds (GdiPrintHands.cpp): its
// extended attributes and flags, owner and group, access list, capability and, last, mode; false
// where any of them cannot be kept.
bool TakeOldFilesHands(int source, int page, const struct stat& old);
// What a replace shares with tests (GdiPrintOutput.cpp): the seam, and a folder's flush.
KpPrintSwapSeam& PrintSeam();
void FlushFolder(int folder);
void Step(const char* pszStep);

} // namespace kpgdi
