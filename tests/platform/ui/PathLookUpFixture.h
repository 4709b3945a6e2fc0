#pragma once

// The look-ups' test seams as the tests use them: a clock that only the test steps, so that a
// look-up is given up when the test says; and look-ups held at their start, as on a mount that
// stopped answering, until the test releases them. And what a dialog keeps at its foot.

#include "platform/ui/CPathLookUpTestSeam.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLayout>
#include <QSizeGrip>
#include <QWidget>

#include <algorithm>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

namespace path_lookup_test {

// The height at a dialog's foot below its lowest control shown, beyond its layout's margin: 0
// where there is only the margin. A line with no text shows nothing: it is part of the band.
inline int BandBelow(const QWidget& dialog)
{
    int lowest = 0;
    for (const QWidget* pChild : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const auto* pLabel = qobject_cast<const QLabel*>(pChild);
        if (pChild->isVisible() && !pChild->isWindow() && qobject_cast<const QSizeGrip*>(pChild) == nullptr &&
            (pLabel == nullptr || !pLabel->text().isEmpty() || !pLabel->pixmap().isNull()))
            lowest = std::max(lowest, pChild->geometry().bottom() + 1);
    }
    const int margin = dialog.layout() != nullptr ? dialog.layout()->contentsMargins().bottom() : 0;
    return dialog.height() - lowest - margin;
}

class CSteppedClock {
public:
    CSteppedClock()
    {
        AfxSetLookUpClock([pNow = m_pNow] {
            return std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(pNow->load()));
        });
    }
    ~CSteppedClock() { AfxSetLookUpClock({}); }
    CSteppedClock(const CSteppedClock&) = delete;
    CSteppedClock& operator=(const CSteppedClock&) = delete;

    void Step(std::chrono::steady_clock::duration by) { *m_pNow += by.count(); }

private:
    // The time in the steady clock's ticks, from the test's start.
    std::shared_ptr<std::atomic<std::chrono::steady_clock::rep>> m_pNow =
        std::make_shared<std::atomic<std::chrono::steady_clock::rep>>(
            std::chrono::steady_clock::now().time_since_epoch().count());
};

// Holds each look-up whose key begins so until Release(); what it shares with the threads is
// theirs too, as a thread may start after this is gone.
class CHeldLookUps {
public:
    explicit CHeldLookUps(std::string keyStart)
    {
        AfxSetLookUpStep([pShared = m_pShared, keyStart = std::move(keyStart)](const std::string& key) {
            if (key.compare(0, keyStart.size(), keyStart) != 0)
                return;
            std::unique_lock lock(pShared->mutex);
            ++pShared->nHeld;
            pShared->changed.wait(lock, [&] { return pShared->bReleased; });
        });
    }
    ~CHeldLookUps()
    {
        AfxSetLookUpStep({});
        Release();
    }
    CHeldLookUps(const CHeldLookUps&) = delete;
    CHeldLookUps& operator=(const CHeldLookUps&) = delete;

    /// How many have come to their step.
    int Held() const
    {
        const std::lock_guard lock(m_pShared->mutex);
        return m_pShared->nHeld;
    }
    /// Releases what is held as it goes, should the test have failed by then: a test that stops
    /// at a failed assertion in a step leaves nothing held for a dialog to wait on.
    class CReleasedOnFailure {
    public:
        explicit CReleasedOnFailure(CHeldLookUps& held) : m_held(held) {}
        ~CReleasedOnFailure()
        {
            if (::testing::Test::HasFailure())
                m_held.Release();
        }
        CReleasedOnFailure(const CReleasedOnFailure&) = delete;
        CReleasedOnFailure& operator=(const CReleasedOnFailure&) = delete;

    private:
        CHeldLookUps& m_held;
    };

    void Release()
    {
        {
            const std::lock_guard lock(m_pShared->mutex);
            m_pShared->bReleased = true;
        }
        m_pShared->changed.notify_all();
    }

private:
    struct Shared {
        mutable std::mutex mutex;
        std::condition_variable changed;
        int nHeld = 0;
        bool bReleased = false;
    };
    std::shared_ptr<Shared> m_pShared = std::make_shared<Shared>();
};

} // namespace path_lookup_test
