// The location list, the location editor and the "Print" button of the horizontal navigation pane.
#include "views/horizontal/CHoriNavigation.h"

#include "astro/CProgramState.h"
#include "astro/CSkyState.h"
#include "platform/gdi/CClientDC.h"
#include "platform/ui/CWinApp.h"
#include "views/common/ViewTexts.h"
#include "views/horizontal/HoriLocationEditor.h"
#include "views/printing/CSkyPrinter.h"
#include "views/printing/PanePrintJob.h"

#include <cstdlib>

namespace {

constexpr short kPortrait = 1;

// The field's text keeps this much room beside it: the edit's own margins and its caret.
constexpr int kFieldTextMargin = 6;
// Smaller than this share of the form's font a name gets hard to read; it is then cut short.
constexpr int kSmallestFontPercent = 75;
// Marks a name cut short in the field.
constexpr const char* kEllipsis = "\xE2\x80\xA6";

// A slot the list shows: named (not exactly "Empty") and with a latitude.
bool IsListedSlot(const CSkyState& sky, int slot)
{
    return slot >= 0 && slot <= sky.m_nLastLocation && slot < kLocationSlots && sky.m_strLocName[slot] != "Empty" &&
           sky.m_dLocLatitude[slot] != 0.0;
}

} // namespace

void CHoriNavigation::ScheduleLocationList() { SetTimer(kLocationListTimer, 10, nullptr); }

void CHoriNavigation::FillLocationList()
{
    KillTimer(kLocationListTimer);
    m_cbLocation.ResetContent();
    const CSkyState& sky = g_SkyState;
    int current = -1;
    for (int slot = 0; slot <= sky.m_nLastLocation && slot < kLocationSlots; ++slot) {
        if (!IsListedSlot(sky, slot))
            continue;
        const CString text = sky.m_nLocOnline[slot] == 1 ? "*" + sky.m_strLocName[slot] : sky.m_strLocName[slot];
        const int index = m_cbLocation.InsertString(-1, text);
        // Each entry keeps its slot, so skipped slots never shift the meaning of a position.
        m_cbLocation.SetItemData(index, static_cast<DWORD_PTR>(slot));
        if (slot == sky.m_nCitySel)
            current = index;
    }
    m_cbLocation.SetCurSel(current >= 0 ? current : 0);
    FitLocationText();
}

void CHoriNavigation::FitLocationText()
{
    CFont* pFormFont = GetFont();
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    const int sel = m_cbLocation.GetCurSel();
    if (pFormFont == nullptr || sel < 0 || !m_cbLocation.GetComboBoxInfo(&info))
        return;
    CString text;
    m_cbLocation.GetLBText(sel, text);
    const int room = info.rcItem.right - info.rcItem.left - kFieldTextMargin;
    LOGFONT lf{};
    pFormFont->GetLogFont(&lf);
    const int formHeight = std::abs(static_cast<int>(lf.lfHeight));
    CClientDC dc(&m_cbLocation);
    CFont* pChosen = pFormFont;
    int width = 0;
    for (int height = formHeight; height * 100 >= formHeight * kSmallestFontPercent; --height) {
        CFont* pFont = pFormFont;
        if (height != formHeight) {
            CFont& font = m_LocationFonts[height];
            if (font.m_hObject == nullptr) {
                lf.lfHeight = lf.lfHeight < 0 ? -height : height;
                font.CreateFontIndirect(&lf);
            }
            pFont = &font;
        }
        pChosen = pFont;
        CFont* pOld = dc.SelectObject(pFont);
        width = static_cast<int>(dc.GetTextExtent(text).cx);
        dc.SelectObject(pOld);
        if (width <= room)
            break;
    }
    if (m_cbLocation.GetFont() != pChosen)
        m_cbLocation.SetFont(pChosen);
    if (width <= room)
        return;
    // Too long even at the smallest size: the field shows the name's start with an ellipsis
    // before the button; the list keeps the whole name.
    CFont* pOld = dc.SelectObject(pChosen);
    for (int count = text.GetLength() - 1; count > 0; --count) {
        CString head = MidChars(text, 0, count);
        head.TrimRight(" ,");
        head += kEllipsis;
        if (static_cast<int>(dc.GetTextExtent(head).cx) <= room) {
            m_cbLocation.SetWindowText(head);
            break;
        }
    }
    dc.SelectObject(pOld);
}

bool CHoriNavigation::TakeSlot(int slot, bool bRemember)
{
    CSkyState& sky = g_SkyState;
    if (!IsListedSlot(sky, slot))
        return false;
    sky.m_nCitySel = slot;
    sky.m_dLongitude = sky.m_dLocLongitude[slot];
    sky.m_dLatitude = sky.m_dLocLatitude[slot];
    sky.m_strLocationName = sky.m_strLocName[slot];
    sky.m_dTimeZone = sky.m_dLocTimeZone[slot];
    sky.m_nDlsId = sky.m_nLocDlsId[slot];
    g_ProgramState.m_bSouthern = sky.m_dLatitude < 0.0 ? 1 : 0;
    if (bRemember) {
        if (CWinApp* pApp = AfxGetApp(); pApp != nullptr)
            pApp->WriteProfileInt("Preferences", "CITYSEL", slot);
    }
    ApplyTime();
    return true;
}

void CHoriNavigation::OnSelchangeLocation()
{
    const int sel = m_cbLocation.GetCurSel();
    if (sel < 0 || sel >= m_cbLocation.GetCount())
        return;
    TakeSlot(static_cast<int>(m_cbLocation.GetItemData(sel)), true);
    FitLocationText();
}

LRESULT CHoriNavigation::OnRefresh(WPARAM, LPARAM)
{
    m_dtDate = g_ProgramState.m_dtCurrent;
    m_dtTime = m_dtDate;
    UpdateData(FALSE);
    // The table may hold other places by now (the server's country replaced the first-run ones).
    FillLocationList();
    for (int i = 0; i < m_cbLocation.GetCount(); ++i)
        if (static_cast<int>(m_cbLocation.GetItemData(i)) == g_SkyState.m_nCitySel) {
            m_cbLocation.SetCurSel(i);
            OnSelchangeLocation();
            break;
        }
    ApplyTime();
    return 0;
}

INT_PTR CHoriNavigation::RunLocationEditor(CLocationEditDlg& dlg) { return dlg.DoModal(); }

void CHoriNavigation::ReloadLocations() { m_engine.LoadLocations(&g_SkyState); }

void CHoriNavigation::OnEditLocations()
{
    OnStop();
    CLocationEditDlg dlg(nullptr);
    dlg.FillFromSkyState(g_SkyState);
    if (RunLocationEditor(dlg) == 0)
        return;
    ReloadLocations();
    // The edited coordinates of the current slot count at once, not only after a new choice.
    TakeSlot(g_SkyState.m_nCitySel, false);
    ScheduleLocationList();
}

void CHoriNavigation::RunPrintJob() { RunPanePrintJob(*this, kPortrait); }

void CHoriNavigation::OnPrintButton()
{
    OnStop();
    RunPrintJob();
}

void CHoriNavigation::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    CSkyPrinter printer;
    printer.PrintHorizontal(pDC, pInfo, CSkyState(PrintSky()));
    CFormView::OnPrint(pDC, pInfo);
}
