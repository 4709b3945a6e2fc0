#include "platform/ui/CPrintDialogBox.h"

#include <QFontMetricsF>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QStringList>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The share of the screen's height the text may take: the rest is for the box's buttons, its
// frame and its details when shown.
constexpr double kTextShareOfScreen = 0.45;
// Room the box takes beside its text: its icon, margins and spacing.
constexpr int kBesideText = 100;
constexpr int kNarrowestText = 120;

QTextOption WrapAnywhere()
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

// A box's text as plain text, wrapped at word boundaries or, in a word longer than a line,
// anywhere: the toolkit's label wraps only at word boundaries, and a long name would run past the
// box. Its text can be selected and copied.
class CWrappedText : public QTextEdit {
public:
    CWrappedText(const QString& text, int widest, QWidget* pParent) : QTextEdit(pParent), m_widest(widest)
    {
        setObjectName(QStringLiteral("kp_msgbox_text"));
        setReadOnly(true);
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        setFocusPolicy(Qt::ClickFocus); // the buttons keep Enter and Escape
        setFrameShape(QFrame::NoFrame);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setLineWrapMode(QTextEdit::WidgetWidth);
        setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        document()->setDocumentMargin(0);
        viewport()->setAutoFillBackground(false);
        setPlainText(text);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        const std::unique_ptr<QTextDocument> pDoc(document()->clone());
        pDoc->setTextWidth(width);
        return static_cast<int>(std::ceil(pDoc->size().height()));
    }
    QSize sizeHint() const override
    {
        const std::unique_ptr<QTextDocument> pDoc(document()->clone());
        pDoc->setTextWidth(-1); // each line unwrapped
        const int width = std::min(static_cast<int>(std::ceil(pDoc->size().width())), m_widest);
        return {width, heightForWidth(width)};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

private:
    int m_widest;
};

// The rows a line takes at the given width, wrapped as CWrappedText wraps it.
int Rows(const QString& line, const QFont& font, double width)
{
    QTextLayout layout(line, font);
    layout.setTextOption(WrapAnywhere());
    layout.beginLayout();
    int rows = 0;
    for (QTextLine row = layout.createLine(); row.isValid(); row = layout.createLine()) {
        row.setLineWidth(width);
        ++rows;
    }
    layout.endLayout();
    return std::max(rows, 1);
}

// The line with `kept` of its characters, half from each end, "…" for the rest; a character
// beyond U+FFFF is kept or dropped whole.
QString Shortened(const QString& line, qsizetype kept)
{
    qsizetype head = (kept + 1) / 2;
    qsizetype tail = kept / 2;
    if (head > 0 && line[head - 1].isHighSurrogate())
        --head;
    if (tail > 0 && line[line.size() - tail].isLowSurrogate())
        --tail;
    return line.left(head) + QChar(0x2026) + line.right(tail);
}

// The text with its longest lines shortened in their middle until all fit in `rows` rows.
QString Fitted(const QString& text, const QFont& font, double width, int rows)
{
    QStringList lines = text.split('\n');
    for (;;) {
        int total = 0;
        for (const QString& line : lines)
            total += Rows(line, font, width);
        if (total <= rows)
            return lines.join('\n');
        auto longest = std::max_element(lines.begin(), lines.end(), [](const QString& a, const QString& b) {
            return a.size() < b.size();
        });
        const int room = std::max(rows - (total - Rows(*longest, font, width)), 1);
        // The most characters kept that still fit the room.
        qsizetype low = 0;
        qsizetype high = longest->size() - 1;
        while (low < high) {
            const qsizetype mid = (low + high + 1) / 2;
            if (Rows(Shortened(*longest, mid), font, width) <= room)
                low = mid;
            else
                high = mid - 1;
        }
        QString shorter = Shortened(*longest, low);
        if (shorter.size() >= longest->size())
            return lines.join('\n'); // as short as it gets: more lines than the box has rows
        *longest = std::move(shorter);
    }
}

int Show(QWidget* pParent, QMessageBox::Icon icon, const QString& title, const QString& text,
         QMessageBox::StandardButtons buttons, QMessageBox::StandardButton byDefault)
{
    QMessageBox box(icon, title, QString(), buttons, pParent);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(byDefault);
    const QScreen* pScreen = pParent != nullptr ? pParent->screen() : QGuiApplication::primaryScreen();
    const QRect screen = pScreen != nullptr ? pScreen->availableGeometry() : QRect(0, 0, 1 << 16, 1 << 16);
    // As wide as the toolkit's box grows before it wraps: half the screen, at most 500 pixels.
    const int widest = std::max(std::min(screen.width() / 2, 500) - kBesideText, kNarrowestText);
    const int rows = std::max(
        static_cast<int>(screen.height() * kTextShareOfScreen / QFontMetricsF(box.font()).lineSpacing()), 1);
    const QString shown = Fitted(text, box.font(), widest, rows);
    box.setText(shown);
    if (shown != text)
        box.setDetailedText(text);
    // The shown text takes the toolkit label's place; the label keeps the text for text().
    auto* pLabel = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    auto* pGrid = qobject_cast<QGridLayout*>(box.layout());
    if (pLabel != nullptr && pGrid != nullptr) {
        int row = 0;
        int column = 0;
        int rowSpan = 0;
        int columnSpan = 0;
        pGrid->getItemPosition(pGrid->indexOf(pLabel), &row, &column, &rowSpan, &columnSpan);
        pLabel->hide();
        pGrid->addWidget(new CWrappedText(shown, widest, &box), row, column, rowSpan, columnSpan);
    }
    return box.exec();
}

} // namespace

bool CPrintDialogBox::Ask(QWidget* pParent, const QString& title, const QString& text)
{
    return Show(pParent, QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
}

void CPrintDialogBox::Warn(QWidget* pParent, const QString& title, const QString& text)
{
    Show(pParent, QMessageBox::Warning, title, text, QMessageBox::Ok, QMessageBox::Ok);
}
