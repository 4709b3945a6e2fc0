// The print job of a navigation pane: dialog, forced orientation, one page, failures reported.

#include "PrintTestSupport.h"

#include "platform/ui/CFrameWnd.h"
#include "platform/ui/CPrintDialog.h"
#include "platform/ui/CView.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/QtBridge.h"
#include "views/printing/PanePrintJob.h"

#include <QCoreApplication>
#include <QFile>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

namespace {

// A pane that records the print slots and the page it was given.
class CRecordingPane : public CView {
public:
    void OnDraw(CDC*) override {}
    void OnBeginPrinting(CDC* pDC, CPrintInfo*) override { calls.push_back(pDC->IsPrinting() ? "begin" : "?"); }
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override
    {
        calls.push_back("print");
        if (duringPage)
            duringPage();
        width = pDC->GetDeviceCaps(HORZRES);
        height = pDC->GetDeviceCaps(VERTRES);
        rectDraw = pInfo->m_rectDraw;
        page = static_cast<int>(pInfo->m_nCurPage);
        pDC->FillSolidRect(10, 10, 50, 50, RGB(0, 0, 0));
    }
    void OnEndPrinting(CDC*, CPrintInfo*) override { calls.push_back("end"); }

    std::vector<std::string> calls;
    std::function<void()> duringPage;
    int width = 0, height = 0, page = 0;
    CRect rectDraw;
};

class PanePrintJobTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AfxSetMessageBoxHook([this](CWnd*, const CString& text, const CString&, UINT) {
            messages.emplace_back(static_cast<LPCTSTR>(text));
            return IDOK;
        });
    }
    void TearDown() override
    {
        AfxSetPrintDialogHook({});
        AfxSetMessageBoxHook({});
    }
    // The dialog answers with the given result, a PDF output and the user's own orientation, after
    // what its loop runs meanwhile.
    void Answer(INT_PTR result, const QString& output, short userOrientation, std::function<void()> inLoop = {})
    {
        AfxSetPrintDialogHook([=, this](CPrintDialog& dlg) {
            if (inLoop)
                inLoop();
            flags = dlg.m_pd.Flags;
            dlg.m_strOutput = output.toUtf8().constData();
            dlg.m_devMode.dmFields |= DM_ORIENTATION | DM_PRINTQUALITY;
            dlg.m_devMode.dmOrientation = userOrientation;
            dlg.m_devMode.dmPrintQuality = 96;
            return result;
        });
    }

    QTemporaryDir dir;
    std::vector<std::string> messages;
    DWORD flags = 0;
};

} // namespace

TEST_F(PanePrintJobTest, ForcesTheModesOrientationAndPrintsOnePage)
{
    struct Case {
        const char* name;
        short forced, user;
        bool landscape;
    };
    const Case cases[] = {{"landscape over portrait", DMORIENT_LANDSCAPE, DMORIENT_PORTRAIT, true},
                          {"portrait over landscape", DMORIENT_PORTRAIT, DMORIENT_LANDSCAPE, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromUtf8(c.name) + ".pdf");
        Answer(IDOK, path, c.user);
        CRecordingPane pane;
        RunPanePrintJob(pane, c.forced);
        EXPECT_EQ(pane.calls, (std::vector<std::string>{"begin", "print", "end"}));
        EXPECT_EQ(pane.width > pane.height, c.landscape);
        EXPECT_EQ(pane.rectDraw, CRect(0, 0, pane.width, pane.height));
        EXPECT_EQ(pane.page, 1);
        EXPECT_TRUE(messages.empty());
        QFile pdf(path);
        ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
        const QByteArray bytes = pdf.readAll();
        EXPECT_TRUE(bytes.startsWith("%PDF"));
        EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), 1);
    }
    EXPECT_EQ(flags & (PD_NOPAGENUMS | PD_NOSELECTION | PD_HIDEPRINTTOFILE | PD_USEDEVMODECOPIES | PD_RETURNDC),
              PD_NOPAGENUMS | PD_NOSELECTION | PD_HIDEPRINTTOFILE | PD_USEDEVMODECOPIES | PD_RETURNDC);
}

TEST_F(PanePrintJobTest, CancelPrintsNothingAndAFailedJobSaysSo)
{
    const QString cancelled = dir.filePath("cancelled.pdf");
    Answer(IDCANCEL, cancelled, DMORIENT_PORTRAIT);
    CRecordingPane pane;
    RunPanePrintJob(pane, DMORIENT_PORTRAIT);
    EXPECT_TRUE(pane.calls.empty());
    EXPECT_FALSE(QFile::exists(cancelled));
    EXPECT_TRUE(messages.empty());

    // An output that cannot be written, or a device that takes no data: the job stops and tells
    // the user, once.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), dir.filePath("full.pdf")));
    for (const char* output : {"missing/folder/page.pdf", "full.pdf"}) {
        SCOPED_TRACE(output);
        messages.clear();
        Answer(IDOK, dir.filePath(output), DMORIENT_PORTRAIT);
        CRecordingPane failing;
        RunPanePrintJob(failing, DMORIENT_PORTRAIT);
        EXPECT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages.empty() ? std::string() : messages[0], "The page could not be printed.");
    }
}

TEST_F(PanePrintJobTest, TheFramesCloseRequestDuringTheJobClosesItOnlyAfterTheJob)
{
    // The window manager's close box on the main window, taken by the print dialog's loop (just
    // after its Print button, before it returns) or while the page prints.
    for (const bool inDialog : {true, false}) {
        SCOPED_TRACE(inDialog ? "in the dialog's loop" : "while the page prints");
        auto* pFrame = new CFrameWnd;
        ASSERT_TRUE(pFrame->Create(nullptr, "frame", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300)));
        const HWND hFrame = pFrame->m_hWnd;
        auto* pPane = new CRecordingPane;
        ASSERT_TRUE(pPane->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), pFrame,
                                  AFX_IDW_PANE_FIRST, nullptr));
        const HWND hPane = pPane->m_hWnd;
        pFrame->ShowWindow(SW_SHOW);
        const auto closeBox = [pFrame] { AfxGetTopWidget(pFrame)->close(); };
        const QString path = dir.filePath(inDialog ? "dialog.pdf" : "page.pdf");
        Answer(IDOK, path, DMORIENT_PORTRAIT, inDialog ? closeBox : std::function<void()>{});
        if (!inDialog)
            pPane->duringPage = closeBox;

        RunPanePrintJob(*pPane, DMORIENT_PORTRAIT);
        ASSERT_TRUE(::IsWindow(hFrame));
        ASSERT_TRUE(::IsWindow(hPane));
        EXPECT_EQ(pPane->calls, (std::vector<std::string>{"begin", "print", "end"}));
        EXPECT_TRUE(messages.empty());
        QFile pdf(path);
        ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
        EXPECT_TRUE(pdf.readAll().contains("%%EOF"));

        // The close was kept, and comes from the event loop once the job has returned.
        QCoreApplication::sendPostedEvents();
        EXPECT_FALSE(::IsWindow(hFrame));
        EXPECT_FALSE(::IsWindow(hPane));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
