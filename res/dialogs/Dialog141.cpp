/*
 * Registers the Preferences dialog, a modal-frame popup of radio groups and check boxes. Two small
 * helpers set the radio styles, and the order of the items decides which radios belong together.
 * Two buttons are prepared first with WS_VISIBLE cleared and then placed at the end of the list.
 */
#include "platform/ui/DialogTemplate.h"
#include "res/ResourceIds.h"
#include "res/dialogs/ShellPrefsDialogs.h"

namespace {

// A radio button that starts its group; keyboard users reach each group by tab.
DIALOGITEM GroupStart(LPCTSTR text, int id, int y)
{
    // WS_GROUP opens a new group that runs until the next control with WS_GROUP, so an item moved
    // across a GroupStart line changes its group.
    return AutoRadioButton(text, id, 8, y, 213, 10, WS_GROUP | WS_TABSTOP);
}

// Without WS_GROUP the button joins the group opened before it. The three planet radios at y 89,
// 101 and 113 form one group this way, and picking one clears the other two.
DIALOGITEM Radio(LPCTSTR text, int id, int y) { return AutoRadioButton(text, id, 8, y, 213, 10); }

} // namespace

void KpRegisterDialog141()
{
    DIALOGITEM hiddenOk = PushButton("OK", IDOK, 171, 7, 51, 14, WS_DISABLED);
    // At 171, 7 this button would cover the right end of the first radio row if it were visible.
    hiddenOk.dwStyle &= ~WS_VISIBLE;
    DIALOGITEM hiddenCancel = PushButton("Abbrechen", IDC_PREF_HIDDEN_CANCEL, 136, 6, 50, 14);
    hiddenCancel.dwStyle &= ~WS_VISIBLE;
    // The visible OK is the default button but sends IDC_PREF_SAVE, not IDOK. The IDOK button is
    // the hidden, disabled one.
    AfxRegisterDialogTemplate(
        {IDD_PREFERENCES,
         WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
         0,
         0,
         229,
         293,
         "Preferences",
         10,
         "MS Sans Serif",
         {
             GroupStart("East Left and West Right", IDC_PREF_EAST_LEFT, 7),
             Radio("West Left and East Right", IDC_PREF_WEST_LEFT, 18),
             GroupStart("Azimuth North = 180°, South = 0°", IDC_PREF_NORTH_180, 35),
             Radio("Azimuth North = 0°, South = 180°", IDC_PREF_NORTH_0, 47),
             GroupStart("Geocentric Northen View", IDC_PREF_GEO_NORTH, 62),
             Radio("Geocentric Southern View", IDC_PREF_GEO_SOUTH, 74),
             GroupStart("Show Planets as big symbols", IDC_PREF_PLANETS_BIG, 89),
             Radio("Show Planets as small symbols", IDC_PREF_PLANETS_SMALL, 101),
             Radio("Show Planets as dots", IDC_PREF_PLANETS_DOTS, 113),
             AutoCheckBox("Show Constellations", IDC_PREF_SHOW_CONST, 8, 130, 212, 10),
             GroupStart("Show Stars only when really visible", IDC_PREF_STARS_VISIBLE, 148),
             Radio("Show Stars always", IDC_PREF_STARS_ALWAYS, 160),
             AutoCheckBox("Show only Planets, no Stars and no Constallations", IDC_PREF_NO_STARS, 8, 176, 212, 10),
             GroupStart("Stars white", IDC_PREF_STARS_WHITE, 193),
             Radio("Stars in spectral colors", IDC_PREF_STARS_SPECTRAL, 205),
             AutoCheckBox("Equatorial grid", IDC_PREF_EQU_GRID, 8, 221, 122, 10),
             AutoCheckBox("Azimuthal grid", IDC_PREF_AZI_GRID, 8, 233, 118, 10),
             AutoCheckBox("Show Ecliptic", IDC_PREF_ECLIPTIC, 8, 245, 118, 10),
             AutoCheckBox("On during Animation", IDC_PREF_EQU_GRID_ANIM, 132, 221, 89, 10),
             AutoCheckBox("On during Animation", IDC_PREF_AZI_GRID_ANIM, 132, 233, 89, 10),
             AutoCheckBox("On during Animation", IDC_PREF_ECLIPTIC_ANIM, 132, 245, 89, 10),
             AutoCheckBox("Activate old navigation control keys", IDC_PREF_OLD_KEY_NAV, 8, 261, 158, 10),
             AutoCheckBox("Don't play Music", IDC_PREF_NO_MUSIC, 8, 276, 118, 10),
             DefPushButton("OK", IDC_PREF_SAVE, 172, 272, 50, 14),
             hiddenOk,
             hiddenCancel,
         }});
}
