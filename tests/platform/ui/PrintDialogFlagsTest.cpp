// The print dialog honours PD_RETURNDC and PD_HIDEPRINTTOFILE; the application keeps the
// printer's default settings (GetPrinterDeviceDefaults).

#include "platform/gdi/GdiApi.h"
#include "platform/ui/CPrintDialog.h"
#include "platform/ui/CWinApp.h"

#include <gtest/gtest.h>

#include <QAbstractPrintDialog>
#include <QFile>
#include <QTemporaryDir>

namespace {

class PrintDialogFlagsTest : public ::testing::Test {
protected:
    // The hook stands in for the user: it picks a PDF file and landscape, answers OK and counts
    // its calls. It captures the fixture, so TearDown must take it off before the fixture is
    // destroyed.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        pdf = dir.filePath("job.pdf").toUtf8().constData();
        AfxSetPrintDialogHook([this](CPrintDialog& dlg) {
            ++shown;
            dlg.m_strOutput = pdf;
            dlg.m_devMode.dmOrientation = DMORIENT_LANDSCAPE;
            return static_cast<INT_PTR>(IDOK);
        });
    }
    void TearDown() override { AfxSetPrintDialogHook(nullptr); }
    QTemporaryDir dir;
    CString pdf;
    int shown = 0;
};

TEST_F(PrintDialogFlagsTest, ADialogForPrintingReturnsTheContextItsCallerGets)
{
    // The print buttons' flags: no PD_RETURNDC among them, yet a dialog for printing returns a context.
    CPrintDialog dlg(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE | PD_NOSELECTION);
    // Set by the constructor, before the dialog has run.
    EXPECT_NE(dlg.m_pd.Flags & PD_RETURNDC, 0u);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    ASSERT_NE(dlg.m_pd.hDC, nullptr);
    // One handle under two names, so it is deleted once, by the caller.
    EXPECT_EQ(dlg.GetPrinterDC(), dlg.m_pd.hDC); // the same context, not a second one
    // Not among the flags passed in: it is part of the answer, the hook having chosen a file.
    EXPECT_NE(dlg.m_pd.Flags & PD_PRINTTOFILE, 0u);
    EXPECT_EQ(dlg.GetDevMode()->dmOrientation, DMORIENT_LANDSCAPE);
    ::DeleteDC(dlg.m_pd.hDC);
}

TEST_F(PrintDialogFlagsTest, WithoutReturnDcNoContextIsMade)
{
    // TRUE makes a setup dialog, which does not get PD_RETURNDC by itself.
    CPrintDialog setup(TRUE);
    EXPECT_EQ(setup.m_pd.Flags & PD_RETURNDC, 0u);
    ASSERT_EQ(setup.DoModal(), IDOK);
    EXPECT_EQ(setup.m_pd.hDC, nullptr);
    EXPECT_EQ(setup.GetPrinterDC(), nullptr);

    CPrintDialog print(FALSE);
    // DoModal goes by the flags as they stand when it is called, so a caller may still change them
    // after construction.
    print.m_pd.Flags &= ~PD_RETURNDC;
    ASSERT_EQ(print.DoModal(), IDOK);
    EXPECT_EQ(print.m_pd.hDC, nullptr);
    // This context belongs to the caller too, who deletes it.
    HDC made = print.CreatePrinterDC(); // still possible on request
    EXPECT_NE(made, nullptr);
    ::DeleteDC(made);
}

TEST_F(PrintDialogFlagsTest, HidePrintToFileTakesTheFileChoiceAwayWhereThereIsAPrinter)
{
    using O = QAbstractPrintDialog;
    const DWORD part = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE | PD_NOSELECTION;
    struct Case {
        DWORD flags;
        bool printer;
        bool toFile, pageRange, selection;
    };
    // Each row gives the flags and whether a printer exists, then the three options expected. In
    // the last, PD_NOPAGENUMS takes away the page range alone, and the selection stays.
    const Case cases[] = {
        {part, true, false, false, false},
        {part, false, true, false, false}, // no printer: a PDF file is the only output there is
        {PD_ALLPAGES, true, true, true, true},
        {PD_HIDEPRINTTOFILE, true, false, true, true},
        {PD_NOPAGENUMS, false, true, false, true},
    };
    for (const Case& c : cases) {
        // No dialog runs here: the options come as an integer worked out from the two arguments,
        // and are turned back into Qt's flags to be tested by name.
        const auto o = O::PrintDialogOptions::fromInt(AfxPrintDialogOptions(c.flags, c.printer));
        EXPECT_EQ(o.testFlag(O::PrintToFile), c.toFile) << std::hex << c.flags << " printer " << c.printer;
        EXPECT_EQ(o.testFlag(O::PrintPageRange), c.pageRange) << std::hex << c.flags;
        EXPECT_EQ(o.testFlag(O::PrintSelection), c.selection) << std::hex << c.flags;
    }
}

TEST_F(PrintDialogFlagsTest, ReturnDefaultAnswersWithoutAskingAgain)
{
    // A context is expected although PD_RETURNDC is not passed, since FALSE makes this a dialog
    // for printing.
    CPrintDialog dlg(FALSE, PD_RETURNDEFAULT);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    ASSERT_NE(dlg.m_pd.hDC, nullptr);
    ::DeleteDC(dlg.m_pd.hDC);
}

TEST_F(PrintDialogFlagsTest, TheApplicationKeepsThePrinterDefaults)
{
    CWinApp app("PrintTest");
    PRINTDLG pd{};
    ASSERT_TRUE(app.GetPrinterDeviceDefaults(&pd));
    ASSERT_NE(pd.hDevMode, nullptr);
    // hDevMode is used directly as a pointer to the settings. They are the application's own, so
    // the write below changes what later callers get.
    auto* dm = static_cast<DEVMODE*>(pd.hDevMode);
    EXPECT_EQ(dm->dmOrientation, DMORIENT_LANDSCAPE); // what the default printer (the hook) had
    dm->dmOrientation = DMORIENT_PORTRAIT;            // the navigation pane's OnPreparePrinting
    // Counted after the first call, so the check below covers the second call alone.
    const int asked = shown;
    PRINTDLG again{};
    ASSERT_TRUE(app.GetPrinterDeviceDefaults(&again));
    EXPECT_EQ(shown, asked); // kept, not asked again
    EXPECT_EQ(static_cast<DEVMODE*>(again.hDevMode)->dmOrientation, DMORIENT_PORTRAIT);

    // Replaces the fixture's hook with a user who cancels. A new application is needed, as the
    // first would answer from the settings it keeps.
    AfxSetPrintDialogHook([](CPrintDialog&) { return static_cast<INT_PTR>(IDCANCEL); });
    CWinApp none("NoPrinter");
    PRINTDLG missing{};
    EXPECT_FALSE(none.GetPrinterDeviceDefaults(&missing));
    EXPECT_EQ(missing.hDevMode, nullptr);
}

} // namespace
