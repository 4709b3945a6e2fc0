#pragma once

/// The Windows drawing functions the program calls on handles, with their meanings (see CDC for the
/// geometry rules). GetDC/ReleaseDC belong to the window layer, which opens the screen's context
/// with CreateSurfaceDC(GetScreenSurface(), nullptr).

#include "platform/gdi/GdiTypes.h"

#include <functional>
#include <string>
#include <vector>

// The Windows error numbers PrinterOutputError gives.
constexpr DWORD ERROR_PATH_NOT_FOUND = 3;
constexpr DWORD ERROR_ACCESS_DENIED = 5;
constexpr DWORD ERROR_OUTOFMEMORY = 14;
constexpr DWORD ERROR_WRITE_FAULT = 29;
constexpr DWORD ERROR_NOT_SUPPORTED = 50;
constexpr DWORD ERROR_BROKEN_PIPE = 109;
constexpr DWORD ERROR_DISK_FULL = 112;
constexpr DWORD ERROR_FILE_INVALID = 1006;
constexpr DWORD ERROR_CANCELLED = 1223;
// The program's own (bit 29: not the system's): a file that can only be written in place whose old
// content could not be kept meanwhile, so that nothing was written.
constexpr DWORD ERROR_OLD_CONTENT_NOT_KEPT = 0x20000001;
// The same where the folder for such copies lies in memory, which any restart empties.
constexpr DWORD ERROR_OLD_CONTENT_IN_MEMORY = 0x20000002;

// Objects.
HGDIOBJ GetStockObject(int nIndex);
HGDIOBJ SelectObject(HDC hDC, HGDIOBJ hObject);
/// Stock objects are never deleted; an object a context holds is freed when it lets go.
BOOL DeleteObject(HGDIOBJ hObject);
int GetObject(HGDIOBJ hObject, int nCount, LPVOID lpObject);
HPEN CreatePen(int nStyle, int nWidth, COLORREF crColor);
HBRUSH CreateSolidBrush(COLORREF crColor);
HFONT CreateFontIndirect(const LOGFONT* lpLogFont);
HPALETTE CreatePalette(const LOGPALETTE* lpLogPalette);
HPALETTE CreateHalftonePalette(HDC hDC);
HPALETTE SelectPalette(HDC hDC, HPALETTE hPalette, BOOL bForceBackground);
UINT RealizePalette(HDC hDC);

// Contexts.
HDC CreateCompatibleDC(HDC hDC);
/// A printer context. lpszDeviceName names a printer (null or "": the default printer);
/// lpszOutput, when it ends in ".pdf", prints to that PDF file instead. The settings give the
/// orientation, paper and resolution (default: portrait, A4, 300 dpi for PDF files).
HDC CreateDC(LPCSTR lpszDriver, LPCSTR lpszDevice, LPCSTR lpszOutput, const DEVMODE* lpInitData);
BOOL DeleteDC(HDC hDC);
int GetDeviceCaps(HDC hDC, int nIndex);
HDC ResetDC(HDC hDC, const DEVMODE* lpDevMode);
int StartDoc(HDC hDC, const DOCINFO* lpDocInfo);
int StartPage(HDC hDC);
int EndPage(HDC hDC);
int EndDoc(HDC hDC);
int AbortDoc(HDC hDC);
/// Stops a printer context's document from any thread, while another thread starts it or ends its
/// page or document: what that thread waits on (a pipe's reader) gives up, what follows fails, and
/// that thread removes the PDF file it made as it stops. The calling thread (the window's) asks
/// nothing of a disk that may answer late. The context stays for its own thread to delete.
BOOL CancelDC(HDC hDC);
/// Whether the thread ending a printer context's page or document waits for its output to take
/// data (a named pipe that nobody opens or reads); may be asked from any thread.
BOOL PrinterWaitsForOutput(HDC hDC);
/// How many bytes of the document the printer context's output has taken so far; may be asked
/// from any thread. For a pipe it is what the reader itself has taken (what was written less what
/// still waits in the pipe), so it grows while a slow reader goes on reading, however slowly, and
/// stands still once it stops.
ULONGLONG PrinterOutputTaken(HDC hDC);
/// The whole document's size in bytes once all of it is made (the writing may still wait for the
/// output to take it), 0 before; may be asked from any thread.
ULONGLONG PrinterOutputSize(HDC hDC);
/// Whether a document given up leaves what its output has already taken there (a pipe's reader, a
/// device, a file reached through a link keeps it), rather than removed (a file the context made).
BOOL PrinterOutputKeepsPart(HDC hDC);
/// Why the printer context's output refused the document, as a Windows error number: the first
/// failure the output gave (ERROR_DISK_FULL, ERROR_BROKEN_PIPE for a reader that quit,
/// ERROR_NOT_SUPPORTED for an output that takes no page, ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED,
/// ERROR_OUTOFMEMORY for a page image that could not be made, ERROR_FILE_INVALID for an output
/// that is no longer what the print dialog looked at, ERROR_OLD_CONTENT_NOT_KEPT for a file written
/// in place whose old content could not be kept, ERROR_WRITE_FAULT for the rest),
/// ERROR_CANCELLED for a document stopped by CancelDC without one, 0 while nothing failed. May be
/// asked from any thread; 0 for a context that is no printer's.
DWORD PrinterOutputError(HDC hDC);
/// Binds a printer context's PDF file to what the print dialog looked at, before StartDoc:
/// fdKept holds it (a path-only descriptor, which the context duplicates), so it cannot be freed
/// and its number cannot come to name anything else. Without bNew it is the object at the
/// output's name: a regular file is replaced by the page only once the page is whole (written
/// beside it in its folder with its owner, mode, access list, extended attributes and flags;
/// where those cannot all be kept it is written in place, its old content kept aside), a pipe or a device
/// is opened itself. With bNew it is the folder in which a new file lpszNew (a link's last target,
/// else the name itself) is made, only where none stands yet. A name that leads elsewhere since
/// fails the document with ERROR_FILE_INVALID before anything is opened; nothing is written.
/// Without a binding StartDoc binds the context to what stands at the name then. A disk is
/// refused either way.
/// fdFolder and lpszLeaf, where given, hold the folder of an existing object and its name in it, so
/// that the print needs no path looked up again (nor /proc) to reach it. bMayLoseOld: the user was
/// told before agreeing that the file can only be written in place with its old content lost if
/// the print fails (PRINT_REPLACE_LOSES_OLD); without it such a print fails and leaves the file as
/// it was.
BOOL SetPrintOutputCheck(HDC hDC, int fdKept, BOOL bNew, LPCSTR lpszNew, int fdFolder = -1,
                         LPCSTR lpszLeaf = nullptr, BOOL bMayLoseOld = FALSE);
/// How a print replaces a regular file, the one rule by which the print dialog tells it before
/// Yes and the print does it.
constexpr DWORD PRINT_REPLACE_BESIDE = 0;   // a page beside it takes its place, once whole
constexpr DWORD PRINT_REPLACE_IN_PLACE = 1; // written in place, its old content kept until done
constexpr DWORD PRINT_REPLACE_LOSES_OLD = 2; // written in place, its old content not kept
/// The way for the regular file fdKept holds, in the folder fdFolder holds (-1: not known) as
/// lpszLeaf, nBytes long. A page beside it cannot take its owner and group (another user's file),
/// its place (a folder that takes no new file, a file bound over it) or all its names (hard
/// links); its old content is kept where it can be read and the user's state folder can take it
/// (PrintOutputCanKeepAside).
DWORD PrintOutputReplaceWay(int fdKept, int fdFolder, LPCSTR lpszLeaf, ULONGLONG nBytes);
/// Whether nBytes of old content could be kept in the user's state folder now, looked at without
/// writing anything: the folder (or, where it is not made yet, the nearest one above it) this
/// user's to write, closed to others, on a disk rather than memory, with that much room free.
BOOL PrintOutputCanKeepAside(ULONGLONG nBytes);
/// Whether the user's state folder (or, where it is not made yet, the nearest folder above it) lies
/// in memory (tmpfs, ramfs), so that a copy kept there would not outlast a restart.
BOOL PrintOutputCopiesInMemory();
/// Why the copy of old content from a print written in place that was stopped stays: the file
/// cannot be reached now (it is put back once it can), it changed since (it is surely another
/// file, or holds other than what the print left), or it cannot be told for the one the print
/// wrote; or it was put back, its copy kept only until the user is told (a clone of the disk
/// cannot be told from the file), then removed by ForgetToldKeptCopies. Or, with no copy, a new
/// file a print began at a name the user did not have cannot be told for the one it made (made
/// there since, perhaps), and was left.
enum class KpKeptWhy { Unreachable, Changed, CannotTell, PutBack, MadeLeft };
/// The copy of old content kept from a print written in place that was stopped: it stays, and the
/// user is told where (one the mend put back, until the user is told so).
struct KpKeptCopy {
    std::string strCopy; // where the copy is
    std::string strFile; // the file it was taken from
    KpKeptWhy why = KpKeptWhy::Changed;
    std::string strRecord; // what makes a later start tell again, until ForgetToldKeptCopies; empty for one
                           // that cannot be reached, told at each start until it is put back
};
/// Puts back the old content of the files that prints written in place were writing when they
/// were stopped, where a file is surely the one its print wrote and still holds what the print
/// (or a put-back stopped in turn) left; the copies of those put back and of the others. Looks at
/// each recorded file, so it may wait as long as the file's mount does: the program's start calls
/// the next one.
std::vector<KpKeptCopy> MendStoppedPrints();
/// The same on a thread of its own, never waited for (not at the exit either), with the signals
/// blocked so that the window's thread takes them; returns at once. fnTell is then called on the
/// user interface thread for each copy left, where there are any and the application still runs,
/// and returns whether the user was told (its box shown and closed by the user, not ended by the
/// program nor left unshown as the session ends); those told are forgotten (ForgetToldKeptCopies)
/// on a thread of their own, the others told again at the next start. Must be called on the user
/// interface thread, once the application object exists.
void MendStoppedPrintsAside(std::function<bool(const KpKeptCopy&)> fnTell);
/// Forgets the copies the user was told of, so that no later start tells of them again: until
/// then a start that ends before its boxes show is told by the next one. The copies stay, but
/// those of old content put back.
void ForgetToldKeptCopies(const std::vector<KpKeptCopy>& told);
/// The copy of old content that the printer context's failed print could not put back into the
/// file it wrote in place, where it stays; empty where there is none.
std::string PrinterOutputKeptCopy(HDC hDC);
COLORREF SetBkColor(HDC hDC, COLORREF crColor);
COLORREF SetTextColor(HDC hDC, COLORREF crColor);
int SetBkMode(HDC hDC, int nMode);
COLORREF GetPixel(HDC hDC, int x, int y);
COLORREF SetPixel(HDC hDC, int x, int y, COLORREF crColor);

// Bitmaps.
HBITMAP CreateCompatibleBitmap(HDC hDC, int nWidth, int nHeight);
HBITMAP CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount, const void* lpBits);
/// A DIB section (1, 4, 8, 16, 24 or 32 bits, BI_RGB, rows bottom-up for a positive height); its bits
/// are returned in *ppvBits and read afresh, with the colour table, whenever it is drawn from.
HBITMAP CreateDIBSection(HDC hDC, const BITMAPINFO* pbmi, UINT iUsage, void** ppvBits, HANDLE hSection, DWORD dwOffset);
/// Reads rows of a bitmap as a 32-bit BI_RGB DIB (top-down for a negative height); with null bits
/// fills the header only. The number of rows read, 0 on failure.
int GetDIBits(HDC hDC, HBITMAP hBitmap, UINT uStartScan, UINT cScanLines, LPVOID lpvBits, BITMAPINFO* lpbmi,
              UINT uUsage);
/// Writes rows of a bitmap from a DIB of 1, 4, 8, 16, 24 or 32 bits. The number of rows written.
int SetDIBits(HDC hDC, HBITMAP hBitmap, UINT uStartScan, UINT cScanLines, const void* lpvBits, const BITMAPINFO* lpbmi,
              UINT uColorUse);
/// The colour table of the DIB section selected into the memory context.
UINT GetDIBColorTable(HDC hDC, UINT uStartIndex, UINT cEntries, RGBQUAD* pColors);
UINT SetDIBColorTable(HDC hDC, UINT uStartIndex, UINT cEntries, const RGBQUAD* pColors);

// Blits.
BOOL BitBlt(HDC hdcDest, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop);
BOOL StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc, int ySrc, int wSrc,
                int hSrc, DWORD rop);
BOOL PatBlt(HDC hDC, int x, int y, int w, int h, DWORD rop);
int FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr);

// System colours: the classic Windows scheme, fixed.
DWORD GetSysColor(int nIndex);
/// A stock brush of the system colour (never deleted).
HBRUSH GetSysColorBrush(int nIndex);
