#include "platform/gdi/CScaledText.h"

#include "platform/gdi/private/GdiPrivate.h"

#include <algorithm>

namespace {

// Lines kept at most: the oldest give way (a pane that never repaints whole keeps drawing new ones).
constexpr size_t kKeptRuns = 4096;

} // namespace

CScaledText::CScaledText() = default;
CScaledText::~CScaledText() = default;

void CScaledText::Clear() { m_runs.clear(); }

void CScaledText::Add(std::unique_ptr<KpTextRun> pRun)
{
    const QRect cell = pRun->cell;
    std::erase_if(m_runs, [&cell](const std::unique_ptr<KpTextRun>& r) { return r->cell.intersects(cell); });
    if (m_runs.size() >= kKeptRuns)
        m_runs.erase(m_runs.begin());
    m_runs.push_back(std::move(pRun));
}

void CScaledText::Show(QPainter& painter, const QImage& image, const QPoint& origin, const QRect& shown)
{
    const QRect inImage = image.rect().translated(origin);
    std::erase_if(m_runs, [&](const std::unique_ptr<KpTextRun>& pRun) {
        const KpTextRun& r = *pRun;
        if (!r.cell.intersects(shown))
            return false;
        // Drawn over since (or no longer in the image): its enlarged pixels are what shows.
        if (!inImage.contains(r.cell) || image.copy(r.cell.translated(-origin)) != r.after)
            return true;
        painter.save();
        painter.setClipRect(r.cell & shown);
        painter.drawImage(r.cell.topLeft(), r.before);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setFont(r.screenFont);
        painter.setPen(r.color);
        const int baseline = r.at.y() + r.ascent;
        if (r.screenFont == r.font) {
            painter.drawText(QPoint(r.at.x(), baseline), r.text);
        } else {
            // A stand-in face: each letter where the drawing font puts it, so the line keeps its
            // length and spacing.
            const QFontMetrics metrics(r.font);
            for (qsizetype i = 0; i < r.text.size(); ++i)
                painter.drawText(QPoint(r.at.x() + metrics.horizontalAdvance(r.text.left(i)), baseline),
                                 QString(r.text[i]));
        }
        if (!r.underline.isEmpty())
            painter.fillRect(r.underline, r.color);
        painter.restore();
        return false;
    });
}
