#pragma once

/// Every resource id of the program by name: commands, strings, menus, bitmaps, icons, cursors and
/// dialog templates with their control ids. The numbers are the program's own and stay fixed;
/// each package keeps its ids in its own section.

#include "platform/core/WinTypes.h"

// ===== Shell: menus, commands, strings, icons =====
// The framework's own commands, strings and bar ids keep their standard names from
// platform/ui/WinUser.h: ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_FILE_PRINT_SETUP, ID_FILE_PRINT,
// ID_FILE_PRINT_DIRECT, ID_FILE_PRINT_PREVIEW, ID_EDIT_UNDO, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE,
// ID_NEXT_PANE, ID_PREV_PANE, ID_APP_ABOUT (also the toolbar's last button), ID_APP_EXIT,
// AFX_IDS_APP_TITLE, AFX_IDS_IDLEMESSAGE, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL,
// AFX_IDW_TOOLBAR, AFX_IDW_STATUS_BAR, AFX_IDW_PANE_FIRST and ID_SEPARATOR.

/// The document template's shared id: menu, accelerator table, toolbar, toolbar bitmap (27 x 24
/// buttons), frame icon and the document string.
constexpr UINT IDR_MAINFRAME = 128;
/// The toolbar's 24-bit picture strip: nine 24 x 24 images on magenta, in button order.
constexpr UINT IDB_TOOLBAR_TRUECOLOR = 147;

// "&View"
constexpr UINT ID_VIEW_HORIZONTAL = 32771;
constexpr UINT ID_VIEW_GEOCENTRIC = 32772;
constexpr UINT ID_VIEW_INTRO = 32773;
constexpr UINT ID_VIEW_HELIOCENTRIC = 32775;

// "&Config"
constexpr UINT ID_CONFIG_PREFERENCES = 32776;
constexpr UINT ID_CONFIG_UPDATEDATA = 32853;

// "Search"
constexpr UINT ID_SEARCH_STAR = 32848;
constexpr UINT ID_SEARCH_CONSTELLATION = 32777;
constexpr UINT ID_SEARCH_FINDCOORDINATES = 32832;

// "&Language": the resource holds the first item ("English"); the popup is rebuilt with one id
// per language from the first on. Ids past the last are shown but answer no handler.
constexpr UINT ID_LANGUAGE_FIRST = 32781;
constexpr UINT ID_LANGUAGE_LAST = 32811;

// "Mag Limit", in menu order; the position is the stored limit index.
constexpr UINT ID_MAGLIMIT_52 = 32840;
constexpr UINT ID_MAGLIMIT_54 = 32841;
constexpr UINT ID_MAGLIMIT_56 = 32842;
constexpr UINT ID_MAGLIMIT_58 = 32843;
constexpr UINT ID_MAGLIMIT_60 = 32844;
constexpr UINT ID_MAGLIMIT_62 = 32845;
constexpr UINT ID_MAGLIMIT_64 = 32846;
constexpr UINT ID_MAGLIMIT_67 = 32849;

// "Sound"
constexpr UINT ID_SOUND_STARTMUSIC = 32850;
constexpr UINT ID_SOUND_STOPMUSIC = 32851;
constexpr UINT ID_SOUND_ABOUTSONG = 32852;

// "&Website", "&Manual", "&Donate"
constexpr UINT ID_WEBSITE_HOMEPAGE = 32834;
constexpr UINT ID_WEBSITE_INVITEFRIEND = 32838;
constexpr UINT ID_MANUAL_ONLINE = 32836;
constexpr UINT ID_DONATE_SUPPORT = 32835;
constexpr UINT ID_DONATE_DEDICATESTAR = 32847;

/// The demo pane's "Invite a friend .." button; the frame maps it to an empty handler.
constexpr UINT ID_DEMO_INVITEFRIEND = 1018;

// String-table prompts of commands that no menu item or button carries.
constexpr UINT IDS_MANUAL_PROMPT = 32778;
constexpr UINT IDS_HOMEPAGE_PROMPT = 32779;
constexpr UINT IDS_DONATE_PROMPT = 32780;
constexpr UINT IDS_TELLAFRIEND_PROMPT = 32837;

// ===== Controls =====
// Extended list control
constexpr UINT IDB_LISTEX_SORTUP = 145;
constexpr UINT IDB_LISTEX_SORTDOWN = 146;

// ===== Location editor, login and sign-up =====
constexpr UINT IDD_LOCATION_EDIT = 138;
constexpr UINT IDD_SIGN_UP = 161;
constexpr UINT IDD_LOGIN = 162;
// Login
constexpr int IDC_LOGIN_USER = 1083;
constexpr int IDC_LOGIN_PASSWORD = 1084;
// Sign-up
constexpr int IDC_SIGNUP_FIRST_NAME = 1062;
constexpr int IDC_SIGNUP_NEWSLETTER = 1064;
constexpr int IDC_SIGNUP_LAST_NAME = 1066;
constexpr int IDC_SIGNUP_EMAIL = 1067;
constexpr int IDC_SIGNUP_CITY = 1068;
constexpr int IDC_SIGNUP_COUNTRY = 1069;
constexpr int IDC_SIGNUP_PASSWORD = 1070;
constexpr int IDC_SIGNUP_CONFIRM = 1071;
constexpr int IDC_SIGNUP_WHERE = 1072;
constexpr int IDC_SIGNUP_STATUS = 1073;
constexpr int IDC_SIGNUP_UPDATES = 1074;
constexpr int IDC_SIGNUP_PRIVACY = 1081;
constexpr int IDC_SIGNUP_SUBMIT = 1017;
// Location editor
constexpr int IDC_LOC_SAVE_AND_EXIT = 3;
constexpr int IDC_LOC_LIST = 1000;
constexpr int IDC_LOC_LONGITUDE = 1004;
constexpr int IDC_LOC_EASTWEST = 1005;
constexpr int IDC_LOC_LATITUDE = 1006;
constexpr int IDC_LOC_NORTHSOUTH = 1007;
constexpr int IDC_LOC_TIMEZONE = 1008;
constexpr int IDC_LOC_EDIT_ONLINE = 1017;
constexpr int IDC_LOC_LABEL_NUMBER = 1026;
constexpr int IDC_LOC_LABEL_NAME = 1027;
constexpr int IDC_LOC_LABEL_LONGITUDE = 1028;
constexpr int IDC_LOC_LABEL_LATITUDE = 1029;
constexpr int IDC_LOC_NAME = 1030;
constexpr int IDC_LOC_ONLINE_LONGITUDE = 1031;
constexpr int IDC_LOC_LABEL_TIMEZONE = 1032;
constexpr int IDC_LOC_LABEL_HOURS = 1033;
constexpr int IDC_LOC_LABEL_DLS = 1034;
constexpr int IDC_LOC_ONLINE_TIMEZONE = 1035;
constexpr int IDC_LOC_EDITOR_MANUAL = 1037;
constexpr int IDC_LOC_SEARCH_MANUAL = 1038;
constexpr int IDC_LOC_ONLINE_LATITUDE = 1039;
constexpr int IDC_LOC_STATUS = 1073;
constexpr int IDC_LOC_DOWNLOAD = 1077;
constexpr int IDC_LOC_SIGN_UP = 1078;
constexpr int IDC_LOC_DLS_LIST = 1080;
constexpr int IDC_LOC_CHANGE_LOGIN = 1082;
constexpr int IDC_LOC_ONLINE_LIST = 1085;
constexpr int IDC_LOC_ONLINE_DLS = 1087;

// ===== Sky views: shared panes, geocentric and heliocentric modes =====
constexpr UINT IDB_MOON_NORTH = 132;
constexpr UINT IDB_MOON_SOUTH = 170;
constexpr UINT IDD_GEO_NAVIGATION = 133;
constexpr UINT IDD_GEO_NAVIGATION_SMALL = 159;
constexpr UINT IDD_HELIO_NAVIGATION = 140;
constexpr UINT IDD_HELIO_NAVIGATION_SMALL = 157;
constexpr UINT IDD_HELIO_INFO = 148;
constexpr UINT IDD_HELIO_INFO_SMALL = 158;

// ===== Horizontal mode and intro =====
constexpr UINT IDD_HORI_NAVIGATION = 130;
constexpr UINT IDD_HORI_NAVIGATION_SMALL = 155;
constexpr UINT IDD_HORI_INFO = 143;
constexpr UINT IDD_HORI_INFO_SMALL = 156;
constexpr UINT IDB_SPLASH_LARGE = 174;
constexpr UINT IDB_SPLASH_SMALL = 175;
constexpr UINT IDC_HORI_LOCATION = 1002;
constexpr UINT IDC_HORI_EDIT_LOCATIONS = 1011;
constexpr UINT IDC_HORI_PRINT = 1013;
constexpr UINT IDC_HORI_SEARCH_ONLINE = 1017;
constexpr UINT IDC_HORI_INVITE = 1018;
constexpr UINT IDC_HORI_DEMO_NOON = 1023;
constexpr UINT IDC_HORI_DEMO_MIDNIGHT = 1024;
constexpr UINT IDC_HORI_DEMO_SIDEREAL = 1025;
constexpr UINT IDC_HORI_FACEBOOK = 1026;

// ===== Printing and information dialogs =====
// Object Detail dialog.
constexpr UINT IDD_OBJECT_DETAIL = 144;
constexpr UINT IDC_OBJECT_DETAIL_LIST = 1021;
// Planet info dialog, its picture frame and the small black bitmap.
constexpr UINT IDD_PLANET_INFO = 171;
constexpr UINT IDC_PLANET_INFO_LIST = 1080;
constexpr UINT IDB_PLANET_INFO_BLACK = 139;

// ===== Shell dialogs =====
// About box.
constexpr UINT IDD_ABOUTBOX = 100;
constexpr UINT IDC_ABOUT_CREDITS = 1015;

// Preferences, in template order (radio groups start at the first of each run).
constexpr UINT IDD_PREFERENCES = 141;
constexpr UINT IDC_PREF_EAST_LEFT = 1038;
constexpr UINT IDC_PREF_WEST_LEFT = 1039;
constexpr UINT IDC_PREF_NORTH_180 = 1042;
constexpr UINT IDC_PREF_NORTH_0 = 1048;
constexpr UINT IDC_PREF_GEO_NORTH = 1055;
constexpr UINT IDC_PREF_GEO_SOUTH = 1056;
constexpr UINT IDC_PREF_PLANETS_BIG = 1045;
constexpr UINT IDC_PREF_PLANETS_SMALL = 1046;
constexpr UINT IDC_PREF_PLANETS_DOTS = 1047;
constexpr UINT IDC_PREF_SHOW_CONST = 1043;
constexpr UINT IDC_PREF_STARS_VISIBLE = 1040;
constexpr UINT IDC_PREF_STARS_ALWAYS = 1041;
constexpr UINT IDC_PREF_NO_STARS = 1044;
constexpr UINT IDC_PREF_STARS_WHITE = 1052;
constexpr UINT IDC_PREF_STARS_SPECTRAL = 1053;
constexpr UINT IDC_PREF_EQU_GRID = 1035;
constexpr UINT IDC_PREF_AZI_GRID = 1036;
constexpr UINT IDC_PREF_ECLIPTIC = 1051;
constexpr UINT IDC_PREF_EQU_GRID_ANIM = 1037;
constexpr UINT IDC_PREF_AZI_GRID_ANIM = 1049;
constexpr UINT IDC_PREF_ECLIPTIC_ANIM = 1054;
constexpr UINT IDC_PREF_OLD_KEY_NAV = 1050;
constexpr UINT IDC_PREF_NO_MUSIC = 1061;
/// The visible "OK", which saves; the template's IDOK is hidden and disabled.
constexpr UINT IDC_PREF_SAVE = 1024;
/// A hidden "Abbrechen" button that nothing handles.
constexpr UINT IDC_PREF_HIDDEN_CANCEL = 4;

// Constellations.
constexpr UINT IDD_CONSTELLATIONS = 142;
constexpr UINT IDC_CONST_LIST = 1032;
/// "Show Constellation", the only way to confirm.
constexpr UINT IDC_CONST_SHOW = 5;
/// A hidden "Abbrechen" button that nothing handles.
constexpr UINT IDC_CONST_HIDDEN_CANCEL = 6;

// System: only IDOK and IDCANCEL; nothing opens it.
constexpr UINT IDD_SYSTEM = 152;

// Star Search; IDOK is hidden and disabled, IDCANCEL hidden.
constexpr UINT IDD_STAR_SEARCH = 160;
constexpr UINT IDC_SEARCH_TEXT = 1052;
constexpr UINT IDC_SEARCH_BY_NAME = 1055;
constexpr UINT IDC_SEARCH_BY_HD = 1056;
constexpr UINT IDC_SEARCH_BY_DEDICATION = 1039;
constexpr UINT IDC_SEARCH_GO = 1058;
constexpr UINT IDC_SEARCH_RESULTS = 1054;
constexpr UINT IDC_SEARCH_FIND = 1059;
constexpr UINT IDC_SEARCH_LABEL = 1060;
