#pragma once

// Helpers of the printing tests: a page printed to a PDF file through the platform's printer
// context, its pixels readable before the page is sent.

#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiApi.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>
#include <string>

// A4 at the given resolution and orientation; the page is started on construction and sent by
// Finish (or abandoned with the object).
class CPdfPage {
public:
    CPdfPage(const QString& path, int dpi, short orientation)
    {
        DEVMODE dm{};
        dm.dmFields = DM_ORIENTATION | DM_PRINTQUALITY | DM_PAPERSIZE;
        dm.dmOrientation = orientation;
        dm.dmPrintQuality = static_cast<short>(dpi);
        dm.dmPaperSize = DMPAPER_A4;
        ok = dc.CreateDC(nullptr, nullptr, path.toUtf8().constData(), &dm) != FALSE;
        if (!ok)
            return;
        dc.m_bPrinting = TRUE;
        DOCINFO di{};
        di.cbSize = 20;
        ok = dc.StartDoc(&di) > 0 && dc.StartPage() > 0;
    }
    bool Finish() { return dc.EndPage() > 0 && dc.EndDoc() > 0; }
    COLORREF At(int x, int y) const { return dc.GetPixel(x, y); }
    int Width() const { return dc.GetDeviceCaps(HORZRES); }
    int Height() const { return dc.GetDeviceCaps(VERTRES); }

    CDC dc;
    bool ok = false;
};
