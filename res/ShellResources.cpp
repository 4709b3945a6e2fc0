/*
 * Holds the shell's strings, accelerators and menu as constant tables and hands them to the
 * framework's registries, together with the toolbar, the program icon and the shell's dialog
 * templates. One call does it all: it walks the string table entry by entry, then passes the menu
 * and the accelerators on as whole arrays. The document string, menu, accelerator table, toolbar
 * and icon share the number 128, each registered by its own kind of call, so the same id refers to
 * a different resource in each. Commands tie the tables together: a menu item, a button, a key and
 * a prompt belong to each other when they carry the same id.
 */
#include "res/ShellResources.h"

#include "res/ProgramIcon.h"
#include "res/ResourceIds.h"
#include "res/dialogs/AboutDialogs.h"
#include "res/dialogs/ShellPrefsDialogs.h"

#include "platform/ui/CMenu.h"
#include "platform/ui/ResourceTable.h"
#include "platform/ui/StringTable.h"

#include <iterator>

namespace {

// The string table: status-bar prompts ("prompt\ntip" for toolbar buttons), the application name
// and the idle text.
struct StringEntry {
    // For a prompt this is the id of the command it describes, so renumbering a command moves its
    // prompt along as long as both use the constant.
    UINT nID;
    // The newline divides the text: "Shows the geocentric view\nGeocentric" gives the first part
    // as the prompt and "Geocentric" as the tip. Text without a newline is a prompt or a plain
    // string with no tip.
    const char* text;
};
// The IDR_MAINFRAME entry is the document string, whose parts are told apart by position alone.
// Its seven parts are "KovraPlanetarium", empty, "KovraP", empty, empty,
// "KovraPlanetarium.Document" and "KovraP Document". The empty ones must keep their newlines, or
// the later parts move into the wrong places.
constexpr StringEntry kStrings[] = {
    {ID_VIEW_HORIZONTAL, "Shows the sky from any location on earth \nHorizontal"},
    {ID_VIEW_GEOCENTRIC, "Shows the geocentric view\nGeocentric"},
    {ID_VIEW_HELIOCENTRIC, "Shows the heliocentric view\nHeliocentric"},
    {IDS_MANUAL_PROMPT, "Learn more about all the functions, read the manual online"},
    {ID_MANUAL_ONLINE, "Learn more about all the functions, read the manual online\nManual"},
    {IDS_HOMEPAGE_PROMPT, "Go to the Kovra Software website"},
    {ID_WEBSITE_HOMEPAGE, "Go to the Kovra Software website\nHome page"},
    {IDS_DONATE_PROMPT, "Support this software and make a donation online"},
    {ID_DONATE_SUPPORT, "Support this software and make a donation online\nDonate"},
    {ID_SEARCH_FINDCOORDINATES, "Find your city coordinates online\nCity coordinates"},
    {IDS_TELLAFRIEND_PROMPT, "Send an Email to a friend and suggest Kovra Razarevuzov for download"},
    {ID_WEBSITE_INVITEFRIEND, "Send an Email to a friend and suggest Kovra Razarevuzov for download\nTell a friend"},
    {AFX_IDS_APP_TITLE, "KovraPlanetarium"},
    {AFX_IDS_IDLEMESSAGE, "Ready"},
    {ID_APP_ABOUT, "Displays About window\nAbout"},
    {ID_APP_EXIT, "Close Kovra Razarevuzov ... thank you for visiting"},
    {ID_INDICATOR_NUM, "NUM"},
    {IDR_MAINFRAME, "KovraPlanetarium\n\nKovraP\n\n\nKovraPlanetarium.Document\nKovraP Document"},
};

// Accelerator table 128.
constexpr BYTE kCtrl = FVIRTKEY | FCONTROL;
constexpr BYTE kShift = FVIRTKEY | FSHIFT;
constexpr BYTE kAlt = FVIRTKEY | FALT;
// FVIRTKEY makes the key a virtual-key code, so letters must be written as capitals: 'C' is 0x43,
// the code of the C key, while 'c' is 0x63, which is 3 on the numeric keypad. Undo, cut, copy and
// paste have two keys each, for example Ctrl+X and Shift+Delete for cut.
const ACCEL kAccelerators[] = {
    {kCtrl, 'N', ID_FILE_NEW},        {kCtrl, 'O', ID_FILE_OPEN},       {kCtrl, 'S', ID_FILE_SAVE},
    {kCtrl, 'P', ID_FILE_PRINT},      {kCtrl, 'Z', ID_EDIT_UNDO},       {kCtrl, 'X', ID_EDIT_CUT},
    {kCtrl, 'C', ID_EDIT_COPY},       {kCtrl, 'V', ID_EDIT_PASTE},      {kAlt, VK_BACK, ID_EDIT_UNDO},
    {kShift, VK_DELETE, ID_EDIT_CUT}, {kCtrl, VK_INSERT, ID_EDIT_COPY}, {kShift, VK_INSERT, ID_EDIT_PASTE},
    {FVIRTKEY, VK_F6, ID_NEXT_PANE},  {kShift, VK_F6, ID_PREV_PANE},
};

// Menu 128, the frame's menu; the Language popup's one item is rebuilt from the language list.
using M = MENUTEMPLATEITEM;
// A flat list that spells out a tree: a Popup entry opens a level and the next End closes it, so
// "&File" is Popup, one Item, End. The last End has no Popup of its own and closes the menu
// itself. The order under "Mag Limit" matters beyond looks, because the position there is the
// stored limit index. Its ids are no substitute for the position: they run up to 32846 for "6.4"
// and then jump to 32849 for "6.7", with unrelated commands in between.
const MENUTEMPLATEITEM kMenu[] = {
    {M::Popup, 0, "&File", 0},
    {M::Item, ID_APP_EXIT, "E&xit Program", 0},
    {M::End, 0, nullptr, 0},
    {M::Popup, 0, "&View", 0},
    {M::Item, ID_VIEW_HORIZONTAL, "Horizontal", 0},
    {M::Item, ID_VIEW_GEOCENTRIC, "Geocentric", 0},
    {M::Item, ID_VIEW_HELIOCENTRIC, "Heliocentric", 0},
    {M::Separator, 0, nullptr, 0},
    {M::Item, ID_VIEW_INTRO, "Intro Screen", 0},
    {M::End, 0, nullptr, 0},
    {M::Popup, 0, "&Config", 0},
    {M::Item, ID_CONFIG_PREFERENCES, "&Preferences", 0},
    {M::Item, ID_CONFIG_UPDATEDATA, "Update Data", 0},
    {M::End, 0, nullptr, 0},
    {M::Popup, 0, "Search", 0},
    {M::Item, ID_SEARCH_STAR, "Star", 0},
    {M::Item, ID_SEARCH_CONSTELLATION, "Constellation", 0},
    {M::Item, ID_SEARCH_FINDCOORDINATES, "Find coordinates online", 0},
    {M::End, 0, nullptr, 0},
    {M::Popup, 0, "Mag Limit", 0},
    {M::Item, ID_MAGLIMIT_52, "5.2", 0},
    {M::Item, ID_MAGLIMIT_54, "5.4", 0},
    {M::Item, ID_MAGLIMIT_56, "5.6", 0},
    {M::Item, ID_MAGLIMIT_58, "5.8", 0},
    {M::Item, ID_MAGLIMIT_60, "6.0", 0},
    {M::Item, ID_MAGLIMIT_62, "6.2", 0},
    {M::Item, ID_MAGLIMIT_64, "6.4", 0},
    {M::Item, ID_MAGLIMIT_67, "6.7", 0},
    {M::End, 0, nullptr, 0},
    {M::Popup, 0, "Sound", 0},
    {M::Item, ID_SOUND_STARTMUSIC, "Start Music", 0},
    {M::Item, ID_SOUND_STOPMUSIC, "Stop Music", 0},
    {M::Item, ID_SOUND_ABOUTSONG, "About the Song", 0},
    {M::End, 0, nullptr, 0},
    {M::Popup, 0, "&Language", 0},
    {M::Item, ID_LANGUAGE_FIRST, "English", 0},
    {M::End, 0, nullptr, 0},
    {M::Popup, 0, "&Website", 0},
    {M::Item, ID_WEBSITE_HOMEPAGE, "Go to www.kovrasoftware.com", 0},
    {M::Item, ID_WEBSITE_INVITEFRIEND, "Invite a friend ..", 0},
    {M::End, 0, nullptr, 0},
    {M::Popup, 0, "&Manual", 0},
    {M::Item, ID_MANUAL_ONLINE, "Go to the online Manual", 0},
    {M::End, 0, nullptr, 0},
    {M::Popup, 0, "&Donate", 0},
    {M::Item, ID_DONATE_SUPPORT, "Support Software", 0},
    {M::Item, ID_DONATE_DEDICATESTAR, "Dedicate a star", 0},
    {M::End, 0, nullptr, 0},
    {M::Popup, 0, "&About", 0},
    {M::Item, ID_APP_ABOUT, "&About Razarevuzov ...", 0},
    {M::End, 0, nullptr, 0},
    {M::End, 0, nullptr, 0},
};

} // namespace

// The toolbar list further down has eleven entries, two of them separators. That leaves nine
// buttons for the nine images of bitmap 147, which are in button order, so a button added or moved
// here needs the same change in the picture strip.
void KpRegisterShellResources()
{
    for (const StringEntry& s : kStrings)
        AfxRegisterString(s.nID, s.text);
    AfxRegisterMenu(IDR_MAINFRAME, kMenu);
    // This table has no closing entry as the menu has, so its length goes along; std::size keeps
    // it right when a key is added.
    AfxRegisterAccelerators(IDR_MAINFRAME, kAccelerators, static_cast<int>(std::size(kAccelerators)));
    KpRegisterDialog141();
    KpRegisterDialog142();
    KpRegisterDialog160();
    // Toolbar 128: 27 x 24 images, buttons in this order.
    AfxRegisterToolBar(IDR_MAINFRAME, TOOLBARRESOURCE{27,
                                                      24,
                                                      {ID_VIEW_HORIZONTAL, ID_VIEW_GEOCENTRIC, ID_VIEW_HELIOCENTRIC,
                                                       ID_SEPARATOR, ID_WEBSITE_HOMEPAGE, ID_DONATE_SUPPORT,
                                                       ID_MANUAL_ONLINE, ID_SEARCH_FINDCOORDINATES,
                                                       ID_WEBSITE_INVITEFRIEND, ID_SEPARATOR, ID_APP_ABOUT}});
    KpRegisterProgramIcon();
    KpRegisterDialog100();
    KpRegisterDialog152();
}
