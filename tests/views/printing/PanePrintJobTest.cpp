// The print job of a navigation pane: dialog, forced orientation, one page, failures reported,
// and the exit at each step of the job.

#include "PanePrintJobTestFixture.h"

#include "platform/gdi/GdiApi.h"
#include "tests/common/SocketFile.h"

#include <QFile>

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
        ASSERT_TRUE(DispatchUntil([] { return !AfxBackgroundWorkRunning(); }));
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
    // the user, once, naming the output and why.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), dir.filePath("full.pdf")));
    ASSERT_TRUE(MakeSocketFile(QFile::encodeName(dir.filePath("socket")).toStdString()));
    struct Case {
        const char* output;
        const char* cause; // %s: the output
    };
    const Case cases[] = {{"missing/folder/page.pdf", "The folder of %s is gone."},
                          {"full.pdf", "The disk holding %s is full."},
                          {"socket", "%s cannot take a printed page."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        messages.clear();
        const QString path = dir.filePath(c.output);
        Answer(IDOK, path, DMORIENT_PORTRAIT);
        CRecordingPane failing;
        RunPanePrintJob(failing, DMORIENT_PORTRAIT);
        ASSERT_TRUE(DispatchUntil([] { return !AfxBackgroundWorkRunning(); }));
        EXPECT_EQ(messages, (std::vector<std::string>{FailureText(c.cause, path)}));
    }
}

TEST_F(PanePrintJobTest, TheExitAtAnyStepBeforeThePagesWritingRemovesTheFileBegunForIt)
{
    // A display lost within any call that reaches it (the wait cursor's, say) ends the process from
    // there: the exit runs then, and the page's file, begun already, must not stay unfinished.
    struct Step {
        const char* name;
        std::function<void()> CRecordingPane::*hook;
    };
    const Step steps[] = {{"as the page begins", &CRecordingPane::atBegin},
                          {"while the page is drawn", &CRecordingPane::duringPage}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const QString path = dir.filePath(QString::fromUtf8(step.name) + ".pdf");
        Answer(IDOK, path, DMORIENT_PORTRAIT);
        CRecordingPane pane;
        pane.*step.hook = [] { AfxStopBackgroundWork(); }; // what the exit does
        RunPanePrintJob(pane, DMORIENT_PORTRAIT);
        ASSERT_TRUE(DispatchUntil([] { return !AfxBackgroundWorkRunning(); }));
        EXPECT_FALSE(QFile::exists(path));
    }
}

TEST_F(PanePrintJobTest, TheExitStopsAPageBeingWrittenAndItsFileIsNotWhole)
{
    ForEachPipe("a reader that does not read", "a pipe without a reader",
                [&](const QString& path, CPipeReader& reader, bool) {
                    CRecordingPane pane;
                    PrintToPipe(pane, path, reader);

                    AfxStopBackgroundWork(); // what the exit does
                    EXPECT_FALSE(AfxBackgroundWorkRunning());
                    reader.Read();
                    ASSERT_TRUE(DispatchUntil([&] { return reader.Done(); }));
                    EXPECT_FALSE(reader.TimedOut());
                    EXPECT_FALSE(reader.Bytes().contains("%%EOF"));
                    EXPECT_TRUE(messages.empty()) << "nobody is left to answer a box at the exit";
                    struct stat st {};
                    EXPECT_EQ(::lstat(path.toUtf8().constData(), &st), 0) << "the pipe is the reader's, and stays";
                });
}
