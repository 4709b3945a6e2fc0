// Cursors: the standard shapes and those drawn from the resource table; SetCursor shapes the
// window under the mouse.

#include "platform/ui/CWnd.h"
#include "platform/ui/ResourceTable.h"
#include "platform/ui/impl/CWndImpl.h"
#include "platform/ui/impl/KpControlClasses.h"
#include "platform/ui/impl/KpFrameData.h"
#include "platform/ui/impl/UiGlobals.h"

#include <QApplication>
#include <QBitmap>
#include <QCursor>
#include <QImage>
#include <QPixmap>

#include <map>
#include <memory>

namespace {

// An HCURSOR is the address of one of these: LoadCursor casts it out and SetCursor casts it back.
// A handle from anywhere else would be dereferenced as a KpCursor.
struct KpCursor {
    QCursor cursor;
};

// Owns each cursor by resource id. A filled entry is not removed, so handles stay valid and
// loading the same id twice gives the same handle.
std::map<UINT, std::unique_ptr<KpCursor>>& Cache()
{
    static std::map<UINT, std::unique_ptr<KpCursor>> cache;
    return cache;
}

// The handle last passed to SetCursor, borrowed from the cache; null until the first call and
// after a null one.
HCURSOR g_current = nullptr;
// Meaningful only while g_modsValid is true; KpKeyModifiers ignores it otherwise.
Qt::KeyboardModifiers g_mods;
bool g_modsValid = false;

// Draws one pixel per character: '#' is opaque black, '.' opaque white, anything else stays
// transparent. Rows may differ in length, the longest giving the width: "#" above "#.#" makes a 3
// by 2 image whose first row ends in two transparent pixels.
QCursor FromResource(const CURSORRESOURCE& r)
{
    const int h = static_cast<int>(r.rows.size());
    int w = 0;
    for (const char* row : r.rows)
        w = std::max(w, static_cast<int>(std::strlen(row)));
    // At least 1 by 1, because a QImage with a zero side is null and could not be filled or drawn
    // on.
    QImage img(std::max(w, 1), std::max(h, 1), QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    for (int y = 0; y < h; ++y)
        for (int x = 0; r.rows[static_cast<size_t>(y)][x] != '\0'; ++x) {
            const char c = r.rows[static_cast<size_t>(y)][x];
            if (c == '#')
                img.setPixel(x, y, qRgba(0, 0, 0, 255));
            else if (c == '.')
                img.setPixel(x, y, qRgba(255, 255, 255, 255));
        }
    return QCursor(QPixmap::fromImage(img), r.xHotspot, r.yHotspot);
}

} // namespace

HCURSOR LoadCursor(HINSTANCE, LPCTSTR lpCursorName)
{
    if (!IS_INTRESOURCE(lpCursorName))
        return nullptr;
    const auto id = static_cast<UINT>(reinterpret_cast<UINT_PTR>(lpCursorName));
    // Indexing inserts an empty slot for a new id, which is filled below or erased again when the
    // id is unknown.
    auto& slot = Cache()[id];
    if (!slot) {
        static const std::map<UINT, Qt::CursorShape> shapes = {
            {32512, Qt::ArrowCursor},        {32513, Qt::IBeamCursor},   {32514, Qt::WaitCursor},
            {32515, Qt::CrossCursor},        {32516, Qt::UpArrowCursor}, {32646, Qt::SizeAllCursor},
            {32644, Qt::SizeHorCursor},      {32645, Qt::SizeVerCursor}, {32648, Qt::ForbiddenCursor},
            {32649, Qt::PointingHandCursor},
        };
        // The standard shapes are looked up first, so a table resource registered under one of
        // their ids is not reached.
        if (const auto it = shapes.find(id); it != shapes.end())
            slot = std::make_unique<KpCursor>(KpCursor{QCursor(it->second)});
        else if (const CURSORRESOURCE* r = AfxFindCursor(id))
            slot = std::make_unique<KpCursor>(KpCursor{FromResource(*r)});
        else {
            Cache().erase(id);
            return nullptr;
        }
    }
    return reinterpret_cast<HCURSOR>(slot.get());
}

// Cursors live as long as the program, as shared resource cursors do.
BOOL DestroyCursor(HCURSOR) { return TRUE; }

// With no widget to shape, only the remembered handle changes. A null handle hides the pointer
// with a blank cursor instead of restoring the default one.
HCURSOR SetCursor(HCURSOR hCursor)
{
    const HCURSOR old = g_current;
    g_current = hCursor;
    if (QWidget* w = KpCursorWidget()) {
        if (hCursor != nullptr)
            w->setCursor(reinterpret_cast<KpCursor*>(hCursor)->cursor);
        else
            w->setCursor(Qt::BlankCursor);
    }
    return old;
}

HCURSOR GetCursor() { return g_current; }

BOOL GetCursorPos(LPPOINT lpPoint)
{
    if (lpPoint == nullptr)
        return FALSE;
    const QPoint p = QCursor::pos();
    *lpPoint = POINT{p.x(), p.y()};
    return TRUE;
}

void KpSetKeyModifiers(Qt::KeyboardModifiers mods, bool bValid)
{
    g_mods = mods;
    g_modsValid = bValid;
}

// Modifiers set through KpSetKeyModifiers win while they are marked valid; otherwise the
// keyboard's present state is queried.
Qt::KeyboardModifiers KpKeyModifiers() { return g_modsValid ? g_mods : QApplication::queryKeyboardModifiers(); }

int kp_ui::PreferredHeight(CWnd* pWnd)
{
    QWidget* w = kp_ui::WidgetOf(pWnd);
    return w != nullptr ? std::max(w->sizeHint().height(), w->minimumSizeHint().height()) : 0;
}
