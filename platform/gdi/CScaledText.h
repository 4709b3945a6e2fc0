#pragma once

/// The lines of text contexts drew on a window's pixels where those pixels show enlarged (a
/// device ratio other than 1): each is drawn again over them at the screen's resolution wherever
/// it still stands as drawn, so that text is as sharp as the toolkit's own while lines, faces and
/// pictures keep their enlarged pixels. The window layer keeps one beside each image it shows
/// enlarged and hands it to its contexts through CDrawSurface::GetScaledText.

#include <memory>
#include <vector>

class QImage;
class QPainter;
class QPoint;
class QRect;
struct KpTextRun; // one line as drawn (the drawing layer's inside)

class CScaledText {
public:
    CScaledText();
    ~CScaledText();
    CScaledText(const CScaledText&) = delete;
    CScaledText& operator=(const CScaledText&) = delete;

    /// Forgets every line (the pixels are drawn anew or given back).
    void Clear();
    /// The number of lines kept.
    size_t GetCount() const { return m_runs.size(); }
    /// A line just drawn; it replaces the lines it covers.
    void Add(std::unique_ptr<KpTextRun> pRun);
    /// After image's part shown (client pixels; image's top-left pixel is the client pixel origin)
    /// was drawn enlarged with painter (in client pixels): each line there that still stands as
    /// drawn is drawn again at the painter's resolution over what it covered; a line since drawn
    /// over is forgotten.
    void Show(QPainter& painter, const QImage& image, const QPoint& origin, const QRect& shown);

private:
    std::vector<std::unique_ptr<KpTextRun>> m_runs;
};
