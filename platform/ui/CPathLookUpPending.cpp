#include "platform/ui/CPathLookUpPending.h"

#include "platform/l10n/LaRuntime.h"
#include "platform/ui/CSessionEnd.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace {

// How often a pending look-up is looked at: its thread never reaches into the user interface,
// which may be gone by the time it returns.
constexpr int kPollMs = 10;

// The line's room, in lines of its font: the sentence is made to fit it.
constexpr int kLineRows = 2;

QString Tr(const char* pszEnglish) { return QString::fromUtf8(static_cast<LPCTSTR>(LaGetStr(pszEnglish))); }

// Whether the user may act in the dialog now: it is shown, and no box, other dialog or menu
// stands over it.
bool IsFree(const QWidget& dialog)
{
    const QWidget* pModal = QApplication::activeModalWidget();
    return dialog.isVisible() && (pModal == nullptr || pModal == dialog.window()) &&
           QApplication::activePopupWidget() == nullptr;
}

} // namespace

struct CPathLookUpPending::Impl {
    QPointer<QWidget> pDialog;
    QPointer<QLabel> pLine;
    QTimer poll;
    std::unique_ptr<CPathLookUp> pLookUp;
    std::string strWhat;
    std::function<void(bool)> fnAnswered;
    bool bShownOnce = false; // the dialog was shown while the look-up was pending
    bool bLineShown = false; // the look-up's wait is shown
    QString resting;         // the line's text while no look-up's wait shows in it
    int nGrown = 0;          // the height the dialog grew by for the line
    unsigned nStarted = 0;   // tells a look-up started or dropped while input was taken

    void Tick();
    void ShowLine();
    void End();
    /// The line shows text (with its tooltip), the dialog grown for it; an empty text hides it.
    void Show(const QString& text, const QString& tip);
    /// Grows the dialog at its foot by nBy pixels (shrinks it, when negative).
    void Grow(int nBy);
};

CPathLookUpPending::CPathLookUpPending(QWidget* pDialog) : m_pImpl(std::make_unique<Impl>())
{
    m_pImpl->pDialog = pDialog;
    m_pImpl->poll.setInterval(kPollMs);
    QObject::connect(&m_pImpl->poll, &QTimer::timeout, [pImpl = m_pImpl.get()] { pImpl->Tick(); });
    if (pDialog == nullptr)
        return;
    auto* pLine = new QLabel(pDialog);
    m_pImpl->pLine = pLine;
    pLine->setObjectName(QStringLiteral("kp_lookup_wait"));
    pLine->setTextFormat(Qt::PlainText);
    pLine->setWordWrap(true);
    pLine->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // As high as the sentence may be and never wider than the dialog: its wrapping moves nothing.
    pLine->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    pLine->setFixedHeight(kLineRows * pLine->fontMetrics().lineSpacing() + pLine->contentsMargins().top() +
                          pLine->contentsMargins().bottom());
    // Hidden at rest, it takes no room: the dialog grows at its foot while it shows.
    pLine->hide();
    if (auto* pGrid = qobject_cast<QGridLayout*>(pDialog->layout()))
        pGrid->addWidget(pLine, pGrid->rowCount(), 0, 1, pGrid->columnCount());
    else if (auto* pBox = qobject_cast<QBoxLayout*>(pDialog->layout()))
        pBox->addWidget(pLine);
}

CPathLookUpPending::~CPathLookUpPending() { Drop(); }

void CPathLookUpPending::Start(std::function<void()> fnWork, std::string strKey, const std::string& strWhat,
                               std::function<void(bool bAnswered)> fnAnswered)
{
    Drop();
    ++m_pImpl->nStarted;
    m_pImpl->strWhat = strWhat;
    m_pImpl->fnAnswered = std::move(fnAnswered);
    m_pImpl->bShownOnce = m_pImpl->pDialog != nullptr && m_pImpl->pDialog->isVisible();
    m_pImpl->pLookUp = std::make_unique<CPathLookUp>(std::move(fnWork), std::move(strKey));
    m_pImpl->poll.start();
}

void CPathLookUpPending::Drop()
{
    ++m_pImpl->nStarted;
    m_pImpl->End();
}

bool CPathLookUpPending::IsPending() const { return m_pImpl->pLookUp != nullptr; }

void CPathLookUpPending::Impl::End()
{
    poll.stop();
    pLookUp.reset();
    fnAnswered = nullptr;
    if (std::exchange(bLineShown, false)) {
        if (!pDialog.isNull())
            pDialog->unsetCursor();
        Show(resting, QString());
    }
}

void CPathLookUpPending::SetRestingLine(const std::string& strText)
{
    m_pImpl->resting = QString::fromStdString(strText);
    if (!m_pImpl->bLineShown)
        m_pImpl->Show(m_pImpl->resting, QString());
}

void CPathLookUpPending::Impl::Show(const QString& text, const QString& tip)
{
    if (pLine.isNull() || pDialog.isNull())
        return;
    pLine->setText(text);
    pLine->setToolTip(tip);
    if (text.isEmpty() == pLine->isHidden())
        return;
    if (text.isEmpty()) {
        pLine->hide();
        Grow(-std::exchange(nGrown, 0));
        return;
    }
    // Room is made first, the line's height and the layout's spacing above it, then the line
    // shows in it: the other controls never share theirs with it. A dialog not yet shown is laid
    // out with it as it shows.
    const QLayout* pLayout = pDialog->layout();
    const auto* pGrid = qobject_cast<const QGridLayout*>(pLayout);
    const int spacing = pGrid != nullptr ? pGrid->verticalSpacing() : pLayout != nullptr ? pLayout->spacing() : 0;
    nGrown = pDialog->isVisible() ? pLine->height() + std::max(spacing, 0) : 0;
    Grow(nGrown);
    pLine->show();
    if (pDialog->layout() != nullptr)
        pDialog->layout()->activate();
}

void CPathLookUpPending::Impl::Grow(int nBy)
{
    if (nBy == 0 || pDialog.isNull() || pDialog->layout() == nullptr)
        return;
    // The layout's least size follows the line at once, so that the dialog may shrink by it; the
    // rest of the room keeps its height, and every control its place.
    pDialog->layout()->activate();
    pDialog->resize(pDialog->width(), pDialog->height() + nBy);
    pDialog->layout()->activate();
}

void CPathLookUpPending::Impl::Tick()
{
    if (pDialog.isNull() || CSessionEnd::IsEnding()) {
        End();
        return;
    }
    // Closed (Cancel, Escape, the window manager's close) since it was shown: nothing is acted on.
    if (pDialog->isVisible())
        bShownOnce = true;
    else if (bShownOnce) {
        End();
        return;
    }
    const bool bAnswered = pLookUp->IsAnswered();
    if (!bAnswered && !pLookUp->IsRefused()) {
        // Shown only over a dialog on the screen, whose foot it grows.
        if (!bLineShown && pDialog->isVisible() && pLookUp->Ran() >= kAfxLookUpShown)
            ShowLine();
        return;
    }
    if (!IsFree(*pDialog))
        return; // a box over the dialog: the answer waits for it to go
    // What the user did before the answer came goes where it was aimed first; it may have dropped
    // this look-up (a name changed), closed the dialog, or put a box over it.
    poll.stop();
    const unsigned nThis = nStarted;
    QCoreApplication::processEvents();
    if (nThis != nStarted || pLookUp == nullptr)
        return;
    if (pDialog.isNull() || !pDialog->isVisible() || !IsFree(*pDialog)) {
        poll.start();
        return;
    }
    std::function<void(bool)> fn = std::move(fnAnswered);
    End();
    fn(bAnswered);
}

void CPathLookUpPending::Impl::ShowLine()
{
    bLineShown = true;
    pDialog->setCursor(Qt::BusyCursor);
    if (pLine.isNull())
        return;
    // Shown at once, so that the line has its width; its text is then fitted to it. A long folder
    // is shortened in its middle, keeping its own name, until the sentence fits the line's room;
    // the tooltip shows it whole.
    const QString what = QFile::decodeName(QByteArray::fromStdString(strWhat));
    Show(what, what);
    const QString sentence = Tr("Waiting for %1 to answer. Cancel or Esc closes this dialog.");
    const QFontMetrics metrics = pLine->fontMetrics();
    const int width = std::max(pLine->contentsRect().width(), metrics.averageCharWidth() * 10);
    const int room = pLine->contentsRect().height();
    QString text;
    const int least = metrics.averageCharWidth() * 8; // "…" and the folder's last letters, at least
    for (int elided = kLineRows * width; elided >= least; elided -= metrics.averageCharWidth() * 2) {
        text = sentence.arg(metrics.elidedText(what, Qt::ElideMiddle, elided));
        if (metrics.boundingRect(QRect(0, 0, width, 100 * room), Qt::TextWordWrap, text).height() <= room)
            break;
    }
    pLine->setText(text);
}
