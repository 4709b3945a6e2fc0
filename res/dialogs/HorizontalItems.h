#pragma once

// Control kinds of the horizontal navigation forms, shared by templates 130 and 155.

#include "res/dialogs/NavigationItems.h"

namespace kp_res {

inline DIALOGITEM LocationList(int x, int y, int cx, int cy)
{
    return Control("", 1002, "COMBOBOX", CBS_DROPDOWN | CBS_SORT | WS_VSCROLL | WS_TABSTOP, x, y, cx, cy);
}

/// The navigation form with every control moved by (dx, dy), the location list dropping down
/// listDrop units and "..." moved by (dxEdit, dyEdit).
inline std::vector<DIALOGITEM> HoriNavigationItems(int dx, int dy, int listDrop, int dxEdit, int dyEdit)
{
    return {
        DatePicker(3 + dx, 4 + dy, 132, 11),
        TimePicker(3 + dx, 19 + dy, 53, 11),
        Button("Now Animation", 1063, 59 + dx, 19 + dy, 76, 11),
        Button("<", 1061, 3 + dx, 34 + dy, 24, 12),
        Button(">", 1058, 30 + dx, 34 + dy, 24, 12),
        StepList(58 + dx, 34 + dy, 77, 109),
        Button("<<", 1062, 3 + dx, 49 + dy, 24, 12),
        Button(">>", 1057, 30 + dx, 49 + dy, 24, 12),
        Button("Stop", 1064, 58 + dx, 49 + dy, 42, 12),
        Button("Print", 1013, 104 + dx, 49 + dy, 31, 12, WS_TABSTOP),
        Button("Slower", 1060, 3 + dx, 64 + dy, 51, 12),
        Button("Faster", 1059, 58 + dx, 64 + dy, 42, 12),
        SyncBox(104 + dx, 65 + dy, 31, 10),
        LocationList(3 + dx, 79 + dy, 117, listDrop),
        Button("...", 1011, 123 + dxEdit, 79 + dyEdit, 12, 11, WS_TABSTOP),
    };
}

/// The six buttons of the demo form: the first three demos, then the pages and the mail.
inline std::vector<DIALOGITEM> HoriDemoItems(const int (&pos)[6][2], int cx, int cy)
{
    const char* texts[] = {"Demo: Fast forward 1 day at noon", "Demo: Fast forward 1 day at midnight",
                           "Demo: Fast forward 1 sideral day", "Join Facebook Group",
                           "Search locations online",          "Invite a friend .."};
    const int ids[] = {1023, 1024, 1025, 1026, 1017, 1018};
    std::vector<DIALOGITEM> items;
    for (int i = 0; i < 6; ++i)
        items.push_back(Button(texts[i], ids[i], pos[i][0], pos[i][1], cx, cy, WS_TABSTOP));
    return items;
}

} // namespace kp_res
