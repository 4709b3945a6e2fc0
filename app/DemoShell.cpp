/*
 * Runs a small document/view demo: a frame whose splitter holds a form on the left and a disc with
 * a caption on the right. The panes, the colour commands and the modal dialog share one state
 * object, reached through Demo(). Handlers change it and then invalidate a view, and
 * CDemoPaintView::OnDraw reads it afresh at each paint. Menus, strings and dialog templates are
 * looked up by id, so they are registered before the frame is created.
 */
#include "app/DemoShell.h"

#include "platform/gdi/CDC.h"
#include "platform/ui/CCmdUI.h"
#include "platform/ui/CDataExchange.h"
#include "platform/ui/CDocTemplate.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/LaMenu.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ResourceTable.h"
#include "platform/ui/StringTable.h"
#include "res/ProgramResources.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr UINT kFrameResource = 128;
constexpr UINT kFormTemplate = 300;
constexpr UINT kDialogTemplate = 301;
constexpr UINT ID_DEMO_DIALOG = 33001;
// The three colour ids stay consecutive and in the order of kColours, because the handlers
// subtract ID_DEMO_RED to get the index: 33012 - 33010 = 2, blue.
constexpr UINT ID_DEMO_RED = 33010;
constexpr UINT ID_DEMO_GREEN = 33011;
constexpr UINT ID_DEMO_BLUE = 33012;
constexpr int IDC_LABEL = 1101;
constexpr int IDC_SIZE = 1102;
constexpr int IDC_APPLY = 1103;
constexpr int IDC_DATE = 1104;
// The radio buttons take IDC_RED to IDC_RED + 2, so 1202 and 1203 are in use too.
constexpr int IDC_RED = 1201;
constexpr int IDC_BOLD = 1204;

// Each popup runs to its own End entry; the last End closes the menu bar itself.
const MENUTEMPLATEITEM kMenu[] = {
    {MENUTEMPLATEITEM::Popup, 0, "&File", 0},
    {MENUTEMPLATEITEM::Item, ID_DEMO_DIALOG, "&Dialog...\tCtrl+D", 0},
    {MENUTEMPLATEITEM::Separator, 0, nullptr, 0},
    {MENUTEMPLATEITEM::Item, ID_APP_EXIT, "E&xit Program", 0},
    {MENUTEMPLATEITEM::End, 0, nullptr, 0},
    {MENUTEMPLATEITEM::Popup, 0, "&Colour", 0},
    {MENUTEMPLATEITEM::Item, ID_DEMO_RED, "&Red", 0},
    {MENUTEMPLATEITEM::Item, ID_DEMO_GREEN, "&Green", 0},
    {MENUTEMPLATEITEM::Item, ID_DEMO_BLUE, "&Blue", 0},
    {MENUTEMPLATEITEM::End, 0, nullptr, 0},
    {MENUTEMPLATEITEM::End, 0, nullptr, 0},
};

void RegisterDemoResources()
{
    AfxRegisterMenu(kFrameResource, kMenu);
    const ACCEL accel[] = {{FVIRTKEY | FCONTROL, 'D', ID_DEMO_DIALOG}};
    AfxRegisterAccelerators(kFrameResource, accel, 1);
    // The text before the line break is for the status bar, the text after it for the tooltip.
    AfxRegisterString(ID_DEMO_DIALOG, "Opens a dialog built from a template\nDialog");
    AfxRegisterString(ID_DEMO_RED, "Paints the disc red\nRed");
    AfxRegisterString(ID_DEMO_GREEN, "Paints the disc green\nGreen");
    AfxRegisterString(ID_DEMO_BLUE, "Paints the disc blue\nBlue");
    AfxRegisterString(ID_APP_EXIT, "Close Kovra Razarevuzov ... thank you for visiting\nExit");
    AfxRegisterString(kFrameResource, "Kovra Planetarium (window layer demo)\n\nKovraP");
    AfxRegisterDialogTemplate(DIALOGTEMPLATE{
        kFormTemplate, WS_CHILD | DS_SETFONT | DS_CONTROL, 0, 0, 135, 120, nullptr, 8, "MS Sans Serif",
        {
            LText("&Label:", IDC_STATIC, 6, 8, 40, 10),
            EditText(IDC_LABEL, 50, 6, 78, 12),
            LText("&Size:", IDC_STATIC, 6, 26, 40, 10),
            ComboBox(IDC_SIZE, 50, 24, 78, 60, CBS_DROPDOWNLIST),
            Control("", IDC_DATE, "SysDateTimePick32", DTS_LONGDATEFORMAT | WS_TABSTOP, 6, 44, 122, 12),
            PushButton("&Apply", IDC_APPLY, 6, 64, 60, 14),
        }});
    // WS_GROUP on the first radio button opens the group and on the check box ends it. DDX_Radio
    // counts positions within that group, so a button added between them shifts the indices.
    AfxRegisterDialogTemplate(DIALOGTEMPLATE{
        kDialogTemplate, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, 0, 180, 96,
        "Disc colour", 8, "MS Sans Serif",
        {
            GroupBox("Colour", IDC_STATIC, 6, 4, 100, 60),
            AutoRadioButton("&Red", IDC_RED, 14, 16, 80, 10, WS_GROUP | WS_TABSTOP),
            AutoRadioButton("&Green", IDC_RED + 1, 14, 30, 80, 10),
            AutoRadioButton("&Blue", IDC_RED + 2, 14, 44, 80, 10),
            AutoCheckBox("Large &label", IDC_BOLD, 14, 72, 90, 10, WS_GROUP),
            DefPushButton("OK", IDOK, 118, 8, 56, 14),
            PushButton("Cancel", IDCANCEL, 118, 26, 56, 14),
        }});
}

const COLORREF kColours[] = {RGB(200, 30, 30), RGB(30, 160, 60), RGB(30, 60, 200)};

} // namespace

// The state is built on the first call and lives until the program ends, so callers may keep the
// reference.
DemoState& Demo()
{
    static DemoState state;
    return state;
}

// ProcessShellCommand creates the document and the frame, so m_pMainWnd is usable only after it
// succeeds.
BOOL CDemoApp::InitInstance()
{
    KpRegisterProgramResources();
    RegisterDemoResources();
    SetRegistryKey("KovraSoftware");
    AddDocTemplate(new CSingleDocTemplate(kFrameResource, RUNTIME_CLASS(CDemoDoc), RUNTIME_CLASS(CDemoFrame),
                                          RUNTIME_CLASS(CDemoPaintView)));
    CCommandLineInfo info;
    ParseCommandLine(info);
    if (!ProcessShellCommand(info))
        return FALSE;
    m_pMainWnd->ShowWindow(SW_SHOW);
    m_pMainWnd->UpdateWindow();
    return TRUE;
}

IMPLEMENT_DYNCREATE(CDemoDoc, CDocument)
IMPLEMENT_DYNCREATE(CDemoFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CDemoFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_COMMAND(ID_DEMO_DIALOG, OnShowDialog)
    ON_COMMAND_RANGE(ID_DEMO_RED, ID_DEMO_BLUE, OnColour)
    ON_UPDATE_COMMAND_UI_RANGE(ID_DEMO_RED, ID_DEMO_BLUE, OnUpdateColour)
END_MESSAGE_MAP()

int CDemoFrame::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CFrameWnd::OnCreate(lpcs) == -1)
        return -1;
    if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY))
        return -1;
    const UINT buttons[] = {ID_DEMO_DIALOG, ID_SEPARATOR, ID_DEMO_RED, ID_DEMO_GREEN, ID_DEMO_BLUE, ID_SEPARATOR, ID_APP_EXIT};
    m_wndToolBar.SetButtons(buttons, static_cast<int>(std::size(buttons)));
    // The leading separator is the pane that takes the message text, such as that of
    // SetMessageText.
    const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
    if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(indicators, 4))
        return -1;
    LaUpdateWndMenu(m_hWnd);
    MoveWindow(60, 60, 900, 600);
    return 0;
}

// The base class is not called, so the splitter's two views replace the single view named in the
// document template.
BOOL CDemoFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext)
{
    if (!m_wndSplitter.CreateStatic(this, 1, 2))
        return FALSE;
    if (!m_wndSplitter.CreateView(0, 0, RUNTIME_CLASS(CDemoFormView), CSize(280, 0), pContext) ||
        !m_wndSplitter.CreateView(0, 1, RUNTIME_CLASS(CDemoPaintView), CSize(0, 0), pContext))
        return FALSE;
    SetActiveView(static_cast<CView*>(m_wndSplitter.GetPane(0, 1)));
    return TRUE;
}

void CDemoFrame::OnShowDialog()
{
    CDemoDialog dlg;
    // A colour that matches no row leaves the dialog's own initial choice in place.
    for (int i = 0; i < 3; ++i)
        if (Demo().crFill == kColours[i])
            dlg.m_nChoice = i;
    dlg.m_bBold = Demo().nSize > 60;
    if (dlg.DoModal() != IDOK) {
        SetMessageText("Dialog cancelled");
        return;
    }
    // The radio index is -1 when no button is set; the clamp turns that into 0, red.
    Demo().crFill = kColours[std::clamp(dlg.m_nChoice, 0, 2)];
    // The check box knows two sizes only: 90 opens checked and stays 90, while 30 opens unchecked
    // and becomes 60 on OK.
    Demo().nSize = dlg.m_bBold ? 90 : 60;
    SetMessageText("Dialog confirmed");
    m_wndSplitter.GetPane(0, 1)->Invalidate();
}

void CDemoFrame::OnColour(UINT nID)
{
    // The message map passes only ids from ID_DEMO_RED to ID_DEMO_BLUE, which keeps the index
    // within 0 to 2.
    Demo().crFill = kColours[nID - ID_DEMO_RED];
    m_wndSplitter.GetPane(0, 1)->Invalidate();
}

void CDemoFrame::OnUpdateColour(CCmdUI* pCmdUI) { pCmdUI->SetRadio(Demo().crFill == kColours[pCmdUI->m_nID - ID_DEMO_RED]); }

IMPLEMENT_DYNCREATE(CDemoFormView, CFormView)

BEGIN_MESSAGE_MAP(CDemoFormView, CFormView)
    ON_BN_CLICKED(IDC_APPLY, OnApply)
END_MESSAGE_MAP()

CDemoFormView::CDemoFormView() : CFormView(kFormTemplate) {}

void CDemoFormView::DoDataExchange(CDataExchange* pDX)
{
    // The list must be filled before DDX_CBIndex selects in it. The count check keeps later loads
    // from adding the three lines again.
    if (!pDX->m_bSaveAndValidate && SendDlgItemMessage(IDC_SIZE, CB_GETCOUNT) == 0) {
        for (const char* s : {"Small", "Medium", "Large"})
            SendDlgItemMessage(IDC_SIZE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    }
    DDX_Text(pDX, IDC_LABEL, m_strLabel);
    DDV_MaxChars(pDX, m_strLabel, 20);
    int index = m_nSize / 30 - 1;
    DDX_CBIndex(pDX, IDC_SIZE, index);
    m_nSize = (std::clamp(index, 0, 2) + 1) * 30;
}

void CDemoFormView::OnApply()
{
    // A label over 20 characters fails the exchange, and the shared state then stays as it was.
    if (!UpdateData(TRUE))
        return;
    Demo().strLabel = m_strLabel;
    Demo().nSize = m_nSize;
    if (CFrameWnd* frame = GetParentFrame())
        if (CView* view = frame->GetActiveView())
            view->Invalidate();
}

IMPLEMENT_DYNCREATE(CDemoPaintView, CView)

void CDemoPaintView::OnDraw(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    pDC->FillSolidRect(&rc, RGB(8, 16, 40));
    const CPoint c = rc.CenterPoint();
    const int r = Demo().nSize;
    CBrush brush;
    brush.CreateSolidBrush(Demo().crFill);
    CBrush* old = pDC->SelectObject(&brush);
    pDC->Ellipse(c.x - r, c.y - r, c.x + r, c.y + r);
    // The old brush goes back before the local one is destroyed, since GDI does not delete a brush
    // still selected into a device context.
    pDC->SelectObject(old);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(RGB(255, 255, 255));
    pDC->SetTextAlign(TA_CENTER);
    // With TA_CENTER the x is the middle of the text, so the label sits centred 10 units below the
    // disc.
    pDC->TextOut(c.x, c.y + r + 10, Demo().strLabel);
}

CDemoDialog::CDemoDialog() : CDialog(kDialogTemplate) {}

void CDemoDialog::DoDataExchange(CDataExchange* pDX)
{
    DDX_Radio(pDX, IDC_RED, m_nChoice);
    DDX_Check(pDX, IDC_BOLD, m_bBold);
}
