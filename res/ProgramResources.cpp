#include "res/ProgramResources.h"

#include "platform/ui/ResourceTable.h"
#include "platform/ui/StringTable.h"

#include <iterator>

namespace {

constexpr UINT kMainResource = 128;

// The string table: status-bar prompts ("prompt\ntip" for toolbar buttons), the application name
// and the idle text.
struct StringEntry {
    UINT nID;
    const char* text;
};
constexpr StringEntry kStrings[] = {
    {32771, "Shows the sky from any location on earth \nHorizontal"},
    {32772, "Shows the geocentric view\nGeocentric"},
    {32775, "Shows the heliocentric view\nHeliocentric"},
    {32778, "Learn more about all the functions, read the manual online"},
    {32836, "Learn more about all the functions, read the manual online\nManual"},
    {32779, "Go to the Kovra Software website"},
    {32834, "Go to the Kovra Software website\nHome page"},
    {32780, "Support this software and make a donation online"},
    {32835, "Support this software and make a donation online\nDonate"},
    {32832, "Find your city coordinates online\nCity coordinates"},
    {32837, "Send an Email to a friend and suggest Kovra Razarevuzov for download"},
    {32838, "Send an Email to a friend and suggest Kovra Razarevuzov for download\nTell a friend"},
    {57344, "KovraPlanetarium"},
    {57345, "Ready"},
    {57664, "Displays About window\nAbout"},
    {57665, "Close Kovra Razarevuzov ... thank you for visiting"},
    {59138, "NUM"},
    {128, "KovraPlanetarium\n\nKovraP\n\n\nKovraPlanetarium.Document\nKovraP Document"},
};

// Accelerator table 128.
constexpr BYTE kCtrl = FVIRTKEY | FCONTROL;
constexpr BYTE kShift = FVIRTKEY | FSHIFT;
constexpr BYTE kAlt = FVIRTKEY | FALT;
const ACCEL kAccelerators[] = {
    {kCtrl, 'N', 57600},   {kCtrl, 'O', 57601},         {kCtrl, 'S', 57603},         {kCtrl, 'P', 57607},
    {kCtrl, 'Z', 57643},   {kCtrl, 'X', 57635},         {kCtrl, 'C', 57634},         {kCtrl, 'V', 57637},
    {kAlt, VK_BACK, 57643}, {kShift, VK_DELETE, 57635}, {kCtrl, VK_INSERT, 57634},   {kShift, VK_INSERT, 57637},
    {FVIRTKEY, VK_F6, 57680}, {kShift, VK_F6, 57681},
};

} // namespace

void KpRegisterProgramResources()
{
    for (const StringEntry& s : kStrings)
        AfxRegisterString(s.nID, s.text);
    AfxRegisterAccelerators(kMainResource, kAccelerators, static_cast<int>(std::size(kAccelerators)));
    // Toolbar 128: 27 x 24 images, buttons in this order.
    AfxRegisterToolBar(kMainResource, TOOLBARRESOURCE{27, 24,
                                                      {32771, 32772, 32775, ID_SEPARATOR, 32834, 32835, 32836, 32832,
                                                       32838, ID_SEPARATOR, 57664}});
}
