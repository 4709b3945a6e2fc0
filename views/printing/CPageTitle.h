#pragma once

/// A header line of a printed page: lead words (the page's title words and the date and time),
/// which always print whole, then the place's name, which gives way when the line would leave
/// its room: first a smaller size of the font, down to a least size, then two lines in that
/// size, the second ending in an ellipsis where the name is longer still. A smaller name keeps
/// the line's baseline; two lines end where the full-size line ends, inside the room.

#include "platform/core/CRect.h"
#include "platform/core/CString.h"

#include <vector>

class CDC;

class CPageTitle {
public:
    /// A text as the line prints it: its box in device pixels and its font's cell height.
    struct Piece {
        CString text;
        CRect box;
        int height;
    };

    /// Lays out `lead`, then `place` and `tail`, in the current font of dc with the line's top
    /// left corner at `at`, inside `room`; the place's font keeps at least `minHeight` pixels
    /// unless the room is lower than two lines of it.
    CPageTitle(CDC& dc, CPoint at, const CString& lead, const CString& place, const CString& tail, const CRect& room,
               int minHeight);

    /// Prints the pieces, each in its size of the current font.
    void Print() const;

    std::vector<Piece> m_Pieces;

private:
    CDC& m_dc;
};
