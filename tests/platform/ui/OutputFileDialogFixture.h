#pragma once

// What the file dialog's tests share: the dialog shown where keys go, its rows found by name, the
// editor of a new folder's name, boxes answered as they come, and the look-ups and the listing's
// steps counted or held for a test's time.

#include "platform/ui/CPathLookUp.h"
#include "platform/ui/impl/COutputFileDialog.h"
#include "platform/ui/impl/FolderListTestSeam.h"
#include "platform/ui/impl/OutputFileDialogTestSeam.h"

#include "tests/common/WaitFor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <string>
#include <vector>

namespace output_file_dialog_test {

// The dialog shown as the active window, where keys go.
inline void ShowActive(COutputFileDialog& dlg)
{
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg)) << "the dialog never became active";
}

// Once no action of the dialog waits on a look-up: each is acted on when its answer comes (the
// deadline is only for one that never does).
inline void Settle(const COutputFileDialog& dlg)
{
    ASSERT_TRUE(WaitFor([&] { return !dlg.IsLookingUp(); })) << "a look-up's answer was never acted on";
}

inline QModelIndex RowNamed(QTableView& view, const QString& name)
{
    for (int row = 0; row < view.model()->rowCount(); ++row)
        if (view.model()->index(row, 0).data().toString() == name)
            return view.model()->index(row, 0);
    return {};
}

inline int RowOf(QTableView& view, const QString& name)
{
    const QModelIndex at = RowNamed(view, name);
    return at.isValid() ? at.row() : -1;
}

// The editor of a new folder's name, while it shows.
inline QLineEdit* NamingEditor(QTableView& view)
{
    // One ended may wait for its deletion, hidden.
    for (QLineEdit* pEdit : view.findChildren<QLineEdit*>(QStringLiteral("newFolderNameEdit")))
        if (pEdit->isVisible())
            return pEdit;
    return nullptr;
}

// The boxes shown over the dialog, each answered OK as it comes: their texts.
struct BoxesAnswered {
    std::vector<std::string> told;
    QTimer timer;
    BoxesAnswered()
    {
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (auto* pBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                told.push_back(pBox->text().toStdString());
                pBox->accept();
                // The window under it active again, as a window manager makes it.
                if (QWidget* pUnder = pBox->parentWidget())
                    QApplication::setActiveWindow(pUnder->window());
            }
        });
        timer.start(10);
    }
};

// The tests' step at each look-up's start: counted, and held while a test holds it.
inline std::atomic<int> g_nLookUps{0};
inline std::atomic<bool> g_bHolding{false};
inline std::atomic<bool> g_bHeld{false};
inline std::shared_future<void> g_released;

inline void LookUpStep()
{
    ++g_nLookUps;
    if (g_bHolding) {
        g_bHeld = true;
        g_released.wait();
    }
}

// The step set for a test's time; a look-up held is let go at its end whatever happened.
struct LookUpsSeen {
    std::promise<void> release;
    explicit LookUpsSeen(bool bHold)
    {
        g_released = release.get_future().share();
        g_bHolding = bHold;
        g_bHeld = false;
        KpSetOutputFileDialogSeam(&LookUpStep);
    }
    void Release()
    {
        if (g_bHolding.exchange(false))
            release.set_value();
    }
    ~LookUpsSeen()
    {
        Release();
        KpSetOutputFileDialogSeam(nullptr);
        // Those let go have returned before the next test counts (the deadline is only for one
        // that never does).
        WaitFor([] { return CPathLookUp::Running() == 0; });
    }
};

// The steps of a folder's listing named held, until let go (the deadline only against a hang).
inline std::mutex g_listMutex;
inline std::condition_variable g_listChanged;
inline std::vector<KpFolderListStep> g_listHeld;

inline void HoldListSteps(KpFolderListStep step)
{
    std::unique_lock lock(g_listMutex);
    g_listChanged.wait_for(lock, std::chrono::minutes(1), [step] {
        return std::find(g_listHeld.begin(), g_listHeld.end(), step) == g_listHeld.end();
    });
}

struct ListStepsHeld {
    explicit ListStepsHeld(std::vector<KpFolderListStep> steps)
    {
        Hold(std::move(steps));
        KpSetFolderListSeam(&HoldListSteps);
    }
    static void Hold(std::vector<KpFolderListStep> steps)
    {
        {
            const std::lock_guard lock(g_listMutex);
            g_listHeld = std::move(steps);
        }
        g_listChanged.notify_all();
    }
    ~ListStepsHeld()
    {
        Hold({});
        KpSetFolderListSeam(nullptr);
    }
};

} // namespace output_file_dialog_test
