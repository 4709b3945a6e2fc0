// Colour messages: a dialog asks WM_CTLCOLORDLG when it erases, a list box asks WM_CTLCOLORLISTBOX,
// a group box asks WM_CTLCOLORSTATIC for its caption; a black dialog with white group captions
// looks right.

#include "platform/gdi/CBrush.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiApi.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CListBox.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/QtBridge.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr UINT kBlackTemplate = 950;
constexpr int kGroup = 1201;
constexpr int kRadio = 1202;
constexpr int kList = 1210;

void RegisterBlackTemplate()
{
    AfxRegisterDialogTemplate(
        DIALOGTEMPLATE{kBlackTemplate,
                       WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT,
                       0,
                       0,
                       180,
                       110,
                       "Black",
                       8,
                       "MS Sans Serif",
                       {
                           GroupBox("Observer", kGroup, 6, 4, 100, 50),
                           AutoRadioButton("&North", kRadio, 14, 18, 80, 10, WS_GROUP | WS_TABSTOP),
                           AutoRadioButton("&South", kRadio + 1, 14, 32, 80, 10),
                           ListBox(kList, 6, 60, 100, 40),
                           DefPushButton("OK", IDOK, 118, 8, 56, 14),
                       }});
}

// The location editor's look: a black dialog, white text on black for the statics and group captions,
// a dark blue list.
class CBlackDlg : public CDialog {
public:
    CBlackDlg() : CDialog(kBlackTemplate)
    {
        black.CreateSolidBrush(RGB(0, 0, 0));
        navy.CreateSolidBrush(RGB(0, 0, 96));
    }
    std::vector<std::pair<UINT, int>> asked; // (kind, id of the window asked about)
    CBrush black, navy;

    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
    {
        asked.emplace_back(nCtlColor, pWnd == this ? 0 : pWnd->GetDlgCtrlID());
        switch (nCtlColor) {
        case CTLCOLOR_DLG: return static_cast<HBRUSH>(black.m_hObject);
        case CTLCOLOR_STATIC:
        case CTLCOLOR_BTN:
            pDC->SetTextColor(RGB(255, 255, 255));
            pDC->SetBkMode(TRANSPARENT);
            return static_cast<HBRUSH>(black.m_hObject);
        case CTLCOLOR_LISTBOX: pDC->SetTextColor(RGB(255, 255, 0)); return static_cast<HBRUSH>(navy.m_hObject);
        default: return reinterpret_cast<HBRUSH>(Default());
        }
    }
    bool Asked(UINT kind, int id) const
    {
        for (const auto& a : asked)
            if (a.first == kind && a.second == id)
                return true;
        return false;
    }

protected:
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBlackDlg, CDialog)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

QRgb At(const QImage& img, int x, int y) { return img.pixel(x, y) & 0xFFFFFF; }

// Counts the pixels of a colour in a rectangle of an image.
int Count(const QImage& img, const QRect& r, QRgb colour)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += At(img, x, y) == colour ? 1 : 0;
    return n;
}

TEST(ColourMessagesTest, ABlackDialogWithWhiteGroupCaptionsLooksRight)
{
    RegisterBlackTemplate();
    CBlackDlg dlg;
    ASSERT_TRUE(dlg.Create(kBlackTemplate, nullptr));
    dlg.ShowWindow(SW_SHOW);
    dlg.GetDlgItem(kList)->SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Sirius"));
    QWidget* client = AfxGetWidget(&dlg);
    QTest::qWait(20); // the list lays its items out from the event loop
    const QImage shot = client->grab().toImage();
    if (const char* dir = std::getenv("KP_SCREENSHOT_DIR"))
        shot.save(QDir(dir).filePath("black-dialog.png"));

    // The messages: the dialog asked for itself, the group box for its caption, the list for itself.
    EXPECT_TRUE(dlg.Asked(CTLCOLOR_DLG, 0));
    EXPECT_TRUE(dlg.Asked(CTLCOLOR_STATIC, kGroup));
    EXPECT_TRUE(dlg.Asked(CTLCOLOR_LISTBOX, kList));

    // The pixels: a black background, white in the caption, the frame's line through the caption's
    // middle (to the right of the caption), a navy list with yellow text.
    const QRect group = AfxGetWidget(dlg.GetDlgItem(kGroup))->geometry();
    EXPECT_EQ(At(shot, 2, shot.height() - 3), 0x000000u);
    EXPECT_EQ(At(shot, group.right() - 20, group.bottom() - 3), 0x000000u); // inside the group: the dialog's black
    const QFontMetrics fm(AfxGetWidget(dlg.GetDlgItem(kGroup))->font());
    const QRect caption(group.left() + 7, group.top(), fm.horizontalAdvance("Observer"), fm.height());
    EXPECT_GT(Count(shot, caption, 0xFFFFFFu), 10);
    const int lineY = group.top() + fm.height() / 2 - 1;
    EXPECT_NE(At(shot, group.right() - 10, lineY), 0x000000u);     // the frame line, right of the caption
    EXPECT_EQ(At(shot, group.right() - 10, lineY - 3), 0x000000u); // nothing above it
    EXPECT_EQ(Count(shot, QRect(caption.left(), lineY, caption.width(), 1), At(shot, group.right() - 10, lineY)) <
                  caption.width() / 2,
              true); // the caption interrupts the line
    const QRect list = AfxGetWidget(dlg.GetDlgItem(kList))->geometry();
    EXPECT_GT(Count(shot, list.adjusted(4, 4, -4, -4), 0x000060u), list.width() * list.height() / 2);
    EXPECT_GT(Count(shot, list.adjusted(2, 2, -2, -2), 0xFFFF00u), 5);
    dlg.DestroyWindow();
}

TEST(ColourMessagesTest, ADialogWithoutAnAnswerErasesInTheButtonFace)
{
    RegisterBlackTemplate();
    CDialog dlg(kBlackTemplate);
    ASSERT_TRUE(dlg.Create(kBlackTemplate, nullptr));
    dlg.ShowWindow(SW_SHOW);
    const QImage shot = AfxGetWidget(&dlg)->grab().toImage();
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    EXPECT_EQ(At(shot, 2, shot.height() - 3),
              static_cast<QRgb>((GetRValue(face) << 16) | (GetGValue(face) << 8) | GetBValue(face)));
    dlg.DestroyWindow();
}

} // namespace
