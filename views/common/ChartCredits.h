#pragma once

/// The two credit lines at the foot of the horizontal chart, the orrery and the geocentric data
/// pane: the translator's credit and the maker's notice.

#include <optional>

class CDC;

/// Draws the translator's credit at (5, y) and the maker's notice at (noticeX, y) in the context's
/// current font, colour and background mode where the two stand clearly apart on that line;
/// otherwise the notice stands on the line at otherLineY (a free line above or below), at the same
/// x but never left of 5, and where there is no such line it is left out: the two never touch.
/// Neither runs past right: a text too wide for the room takes the largest smaller size of the
/// font that fits, down to three quarters of it, and is left out below that.
void DrawCreditLines(CDC& dc, int y, int noticeX, std::optional<int> otherLineY, int right);

/// The credit lines of a chart of the given size: both at height - 16, the notice from width - 200
/// on, or further left where it would run past the right edge (it ends 4 pixels inside it); where
/// the two would touch, the notice stands one line higher. Each stays whole inside the chart, at
/// whatever size it has when painted (see DrawCreditLines).
void DrawChartCredits(CDC& dc, int width, int height);

/// The gap the two credit texts keep on one line, and between two stacked lines.
inline constexpr int kCreditGap = 16;
inline constexpr int kCreditLeading = 3;
