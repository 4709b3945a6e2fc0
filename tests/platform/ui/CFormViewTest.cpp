/*
 * Checks the lifetime of views that a splitter creates from a runtime class, by counting live form
 * objects. One pane gets a form whose dialog template is registered, the other a form whose
 * template is not, so one test covers both a created window and a failed creation. The count is
 * read while the host window stands and again after it is gone.
 */
#include "platform/ui/CFormView.h"
#include "platform/ui/CSplitterWnd.h"
#include "platform/ui/DialogTemplate.h"

#include <gtest/gtest.h>

namespace {

constexpr UINT kForm = 910;
constexpr UINT kMissingForm = 911;
constexpr int kButton = 1001;

// Raised in the form constructors and lowered in their destructors, because the splitter creates
// the objects and the test never owns one.
int g_nLiveForms = 0;

class CFoundForm : public CFormView {
    DECLARE_DYNCREATE(CFoundForm)

public:
    CFoundForm() : CFormView(kForm) { ++g_nLiveForms; }
    ~CFoundForm() override { --g_nLiveForms; }
};
IMPLEMENT_DYNCREATE(CFoundForm, CFormView)

class CLostForm : public CFormView {
    DECLARE_DYNCREATE(CLostForm)

public:
    CLostForm() : CFormView(kMissingForm) { ++g_nLiveForms; }
    ~CLostForm() override { --g_nLiveForms; }
};
IMPLEMENT_DYNCREATE(CLostForm, CFormView)

} // namespace

// Every form made by a splitter is freed, whether its window was made or its template was missing.
TEST(CFormViewTest, AFormIsFreedWithItsWindowOrWhenItsTemplateIsMissing)
{
    AfxRegisterDialogTemplate(DIALOGTEMPLATE{kForm,
                                             WS_CHILD | DS_SETFONT,
                                             0,
                                             0,
                                             100,
                                             40,
                                             nullptr,
                                             8,
                                             "MS Sans Serif",
                                             {PushButton("Go", kButton, 5, 5, 50, 14)}});
    g_nLiveForms = 0;
    {
        CWnd host;
        ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP, CRect(0, 0, 300, 200), nullptr, 0));
        CSplitterWnd split;
        ASSERT_TRUE(split.CreateStatic(&host, 1, 2));
        EXPECT_TRUE(split.CreateView(0, 0, RUNTIME_CLASS(CFoundForm), CSize(100, 100), nullptr));
        ASSERT_NE(split.GetPane(0, 0), nullptr);
        EXPECT_NE(split.GetPane(0, 0)->GetDlgItem(kButton), nullptr);
        EXPECT_FALSE(split.CreateView(0, 1, RUNTIME_CLASS(CLostForm), CSize(100, 100), nullptr));
        EXPECT_EQ(split.GetPane(0, 1), nullptr);
        // Only the found form remains; a lost form left behind by the failed CreateView would make
        // this 2.
        EXPECT_EQ(g_nLiveForms, 1);
        // Takes the child windows down too, including the found form's.
        host.DestroyWindow();
    }
    EXPECT_EQ(g_nLiveForms, 0);
}
