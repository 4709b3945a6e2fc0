#pragma once

/// The texts that name things on a printed chart: body names and grid labels. Each is printed
/// opaque, so a label printed over another one, or over a body's disc, hides it; and one that
/// runs past the printable area is cut. A label stands where its page puts it unless it would do
/// either; then it moves to the nearest free place around its body, inside the printable area.

#include "platform/core/CRect.h"
#include "platform/core/CString.h"

#include <vector>

class CDC;

class CPageLabels {
public:
    /// Labels of the page on pDC: kept inside its printable area and `gap` pixels clear of the
    /// discs and of each other.
    CPageLabels(CDC* pDC, int gap);

    /// A body's disc, which no label may cover, whether it is drawn before or after the label.
    void AddDisc(CPoint centre, int radius);
    /// Keeps the body labels inside `area` as well (a chart's frame), not only inside the page.
    void SetBodyArea(const CRect& area);
    /// Prints the name of the body at `centre` (disc `radius`) in the current font: at its
    /// place `preferred` (top left corner) when that is free, else at the nearest free place
    /// around the body; where there is none, at its place kept inside the page.
    void BodyLabel(const CString& text, CPoint preferred, CPoint centre, int radius);
    /// Prints a grid label at `preferred`, moved only as far as needed to stay inside the page;
    /// body labels keep clear of it.
    void GridLabel(const CString& text, CPoint preferred);

    /// Where BodyLabel puts a label of the given size; the box is then taken.
    CPoint Place(CSize size, CPoint preferred, CPoint centre, int radius);
    /// The boxes taken so far: the labels, then the discs, in device pixels.
    std::vector<CRect> m_Labels;
    std::vector<CRect> m_Discs;
    /// The printable area, and the part of it that body labels keep to.
    CRect m_rcArea;
    CRect m_rcBodyArea;
    int m_nGap;

private:
    bool IsFree(const CRect& box) const;
    /// The box moved the least distance that brings it inside the area.
    static CRect KeptInside(CRect box, const CRect& area);

    CDC* m_pDC;
};
