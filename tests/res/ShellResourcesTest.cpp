/*
 * Looks up the shell's strings, accelerators and toolbar by resource ID in the platform's tables
 * and compares them with literal values. Each test registers its resources first, so none relies
 * on another having run. The string and accelerator tests register the shell's part alone, while
 * the toolbar test goes through the program's whole registration and so fails if that leaves the
 * toolbar out.
 */
#include "res/ProgramResources.h"
#include "res/ResourceIds.h"
#include "res/ShellResources.h"

#include "platform/ui/ResourceTable.h"
#include "platform/ui/StringTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

TEST(ShellResources, StringTableHoldsPromptsNamesAndIdleText)
{
    KpRegisterShellResources();
    struct Row {
        const char* name;
        UINT nID;
        const char* text;
    };
    // Texts are compared whole, blanks and newlines included. The document string has seven
    // newline-separated fields, told apart by position, so its three empty ones must stay.
    const Row rows[] = {
        {"application name", AFX_IDS_APP_TITLE, "KovraPlanetarium"},
        {"idle text", AFX_IDS_IDLEMESSAGE, "Ready"},
        {"horizontal keeps its trailing blank", ID_VIEW_HORIZONTAL,
         "Shows the sky from any location on earth \nHorizontal"},
        {"prompt without a button", IDS_TELLAFRIEND_PROMPT,
         "Send an Email to a friend and suggest Kovra Razarevuzov for download"},
        {"exit", ID_APP_EXIT, "Close Kovra Razarevuzov ... thank you for visiting"},
        {"num lock", ID_INDICATOR_NUM, "NUM"},
        {"document string", IDR_MAINFRAME,
         "KovraPlanetarium\n\nKovraP\n\n\nKovraPlanetarium.Document\nKovraP Document"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CString text;
        ASSERT_TRUE(AfxLoadString(row.nID, text));
        EXPECT_STREQ(row.text, static_cast<LPCTSTR>(text));
    }
}

TEST(ShellResources, AcceleratorTableMapsKeysToFrameworkCommands)
{
    KpRegisterShellResources();
    const std::vector<ACCEL>* accel = AfxFindAccelerators(IDR_MAINFRAME);
    ASSERT_NE(nullptr, accel);
    // The rows below sample five entries; the count also catches one added or lost among the rest.
    ASSERT_EQ(14u, accel->size());
    struct Row {
        const char* name;
        BYTE fVirt;
        WORD key;
        WORD cmd;
    };
    const Row rows[] = {
        {"Ctrl+N", FVIRTKEY | FCONTROL, 'N', ID_FILE_NEW},
        {"Ctrl+O", FVIRTKEY | FCONTROL, 'O', ID_FILE_OPEN},
        {"Alt+Backspace", FVIRTKEY | FALT, VK_BACK, ID_EDIT_UNDO},
        {"Shift+Insert", FVIRTKEY | FSHIFT, VK_INSERT, ID_EDIT_PASTE},
        {"Shift+F6", FVIRTKEY | FSHIFT, VK_F6, ID_PREV_PANE},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The search leaves the command out, so a key bound to the wrong command fails as a
        // mismatch, not as a missing entry.
        const auto it = std::find_if(accel->begin(), accel->end(),
                                     [&](const ACCEL& a) { return a.fVirt == row.fVirt && a.key == row.key; });
        ASSERT_NE(accel->end(), it);
        EXPECT_EQ(row.cmd, it->cmd);
    }
}

TEST(ShellResources, ProgramRegistrationIncludesTheShellToolbar)
{
    KpRegisterProgramResources();
    const TOOLBARRESOURCE* bar = AfxFindToolBar(IDR_MAINFRAME);
    ASSERT_NE(nullptr, bar);
    EXPECT_EQ(27, bar->cx);
    EXPECT_EQ(24, bar->cy);
    // Order counts too: each 0 is a separator, parting nine buttons into groups of three, five and
    // one.
    const std::vector<UINT> expected = {32771, 32772, 32775, 0, 32834, 32835, 32836, 32832, 32838, 0, 57664};
    EXPECT_EQ(expected, bar->buttons);
}

} // namespace
