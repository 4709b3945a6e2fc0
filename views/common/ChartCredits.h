#pragma once

/// The two credit lines at the foot of the horizontal chart and the orrery.

class CDC;

/// Draws the translator's credit at (5, height - 16) and the maker's notice at (width - 200,
/// height - 16) in the context's current font, colour and background mode. Where the notice would
/// run past the right edge it ends 4 pixels inside it instead; where it would then touch the
/// credit, it stands one line higher, so the two never overlap.
void DrawChartCredits(CDC& dc, int width, int height);
