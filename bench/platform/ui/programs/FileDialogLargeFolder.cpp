// How long the print dialog's file dialog holds the window on a large folder, and how long it
// takes to show the whole list. Two ways in: the dialog opened on the folder (a name in it given
// at the start, as the print dialog does), and the folder's path typed into the dialog's name
// field of a dialog opened elsewhere, then Enter.
//   file_dialog_large_folder opened|typed FOLDER FILES [LINGER_MS]
// The window's answering is watched throughout the list's coming, its rows, their details and a
// sort they may bring, as a window manager's pings would be: a timer every 5 ms on the window's
// thread, each gap between two of its ticks a ping's wait. Prints one line once the list has
// settled (nothing more to come): way, files, the longest wait, the waits over 250 ms, the time
// from the start to the whole list shown (the list's row count reaches FILES and the folder is
// listed) and to the list settled, how often the list was reset, re-ordered and had rows put in
// meanwhile, its changes (dataChanged) and the rows they named, then the list's header clicked on
// Size and, once that sort has come, on Name: the longest wait from the first click to the second
// sort come, and how long each sort took to come; and how long closing the dialog then held the
// window.
// LINGER_MS keeps the dialog up that long after, for a window manager's pinger outside to end
// first; the close is not measured then.
#include "platform/ui/impl/CFolderListModel.h"
#include "platform/ui/impl/COutputFileDialog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

constexpr int kTickMs = 5;
constexpr qint64 kLongWaitMs = 250;     // what a user feels as the window's freeze
constexpr qint64 kDeadlineMs = 600'000; // a list that never settles

struct Run {
    QString way;
    QString folder;
    int files = 0;
    std::unique_ptr<COutputFileDialog> dialog;
    QElapsedTimer clock;
    qint64 lastTick = 0;
    qint64 widestGap = 0;
    int longWaits = 0;   // gaps over kLongWaitMs
    qint64 started = -1; // when the way in began
    qint64 shown = -1;   // when the whole list was shown
    qint64 settled = -1; // when nothing more was to come
    int resets = 0;  // the list's resets (a folder's sorted listing is one)
    int layouts = 0; // the list's re-orderings (each a sort of the whole folder)
    int inserts = 0; // the batches of rows put in the list
    int changes = 0;        // its dataChanged signals
    qint64 rowsChanged = 0; // the rows they named
    qint64 closeMs = -1;    // how long the dialog's close held the window
    // The header clicked once the list settled: the columns in turn, the sort each asked for come
    // once the list re-ordered and settled again.
    static constexpr int kClicked[] = {CFolderListModel::kSize, CFolderListModel::kName};
    std::size_t nClicked = 0;     // the clicks made
    int layoutsAtClick = 0;
    qint64 clickedAt = -1;
    qint64 sortGap = 0;           // the longest wait from the first click to the last sort come
    qint64 sortMs[std::size(kClicked)] = {-1, -1};
    bool bSorted = false;         // the last sort has come

    void Print() const
    {
        const auto since = [this](qint64 at) { return at >= 0 ? at - started : -1; };
        std::printf("%s files=%d longest_unanswered_ms=%lld unanswered_over_%lldms=%d whole_list_ms=%lld settled_ms=%lld "
                    "resets=%d layouts=%d inserts=%d changes=%d rows_changed=%lld sort_longest_unanswered_ms=%lld "
                    "size_sort_ms=%lld name_sort_ms=%lld close_ms=%lld\n",
                    qPrintable(way), files, static_cast<long long>(widestGap), static_cast<long long>(kLongWaitMs),
                    longWaits, static_cast<long long>(since(shown)), static_cast<long long>(since(settled)), resets,
                    layouts, inserts, changes, static_cast<long long>(rowsChanged), static_cast<long long>(sortGap),
                    static_cast<long long>(sortMs[0]), static_cast<long long>(sortMs[1]),
                    static_cast<long long>(closeMs));
        std::fflush(stdout);
    }

    // The list the dialog shows, once it is the folder's.
    bool WholeListShown() const
    {
        // The dialog's making waits for a look-up while taking up events, these ticks among them.
        const CFolderListModel* pModel = Model();
        return pModel != nullptr && pModel->Folder() == folder && pModel->IsListed() && pModel->rowCount() >= files;
    }

    // Nothing more to come once the whole list is shown: the list's timers, which take up its
    // parts, details and sorts as they come, have stopped.
    bool Settled() const
    {
        const CFolderListModel* pModel = Model();
        const QList<QTimer*> timers = pModel->findChildren<QTimer*>();
        return std::none_of(timers.begin(), timers.end(), [](const QTimer* pTimer) { return pTimer->isActive(); });
    }

    const CFolderListModel* Model() const
    {
        QTableView* pView = View();
        return pView != nullptr ? dynamic_cast<const CFolderListModel*>(pView->model()) : nullptr;
    }

    QTableView* View() const
    {
        return dialog != nullptr ? dialog->findChild<QTableView*>(QStringLiteral("fileList")) : nullptr;
    }

    // Clicks the next column's title, as a user does, once the list has settled and the sort
    // clicked before has come; whether all have come.
    bool Sorted(qint64 now)
    {
        if (nClicked > 0) {
            sortGap = std::max(sortGap, now - lastTick);
            if (layouts == layoutsAtClick || !Settled())
                return false;
            sortMs[nClicked - 1] = now - clickedAt;
        }
        if (nClicked == std::size(kClicked))
            return true;
        QHeaderView* pHeader = View()->horizontalHeader();
        const int column = kClicked[nClicked++];
        layoutsAtClick = layouts;
        clickedAt = now;
        QTest::mouseClick(pHeader->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(pHeader->sectionViewportPosition(column) + pHeader->sectionSize(column) / 2,
                                 pHeader->height() / 2));
        return false;
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: %s opened|typed FOLDER FILES [LINGER_MS]\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    Run run;
    run.way = QString::fromLocal8Bit(argv[1]);
    run.folder = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
    run.files = std::atoi(argv[3]);
    const bool bOpened = run.way == QLatin1String("opened");
    const qint64 lingerMs = argc == 5 ? std::atoll(argv[4]) : 0;

    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        const qint64 now = run.clock.elapsed();
        if (run.settled < 0) {
            run.widestGap = std::max(run.widestGap, now - run.lastTick);
            run.longWaits += now - run.lastTick > kLongWaitMs ? 1 : 0;
        }
        if (run.started >= 0 && run.shown < 0 && run.WholeListShown())
            run.shown = now;
        if (run.shown >= 0 && run.settled < 0 && run.Settled())
            run.settled = now;
        if (run.settled >= 0 && !run.bSorted && run.Sorted(now)) {
            run.bSorted = true;
            if (lingerMs == 0) {
                QElapsedTimer closing;
                closing.start();
                run.dialog.reset();
                run.closeMs = closing.elapsed();
            }
            // Told at once: a pinger outside stops on it, while the dialog lingers.
            run.Print();
        }
        run.lastTick = now; // a click's own handling counts in the next wait
        if ((run.bSorted && now >= run.clickedAt + run.sortMs[1] + lingerMs) || now > kDeadlineMs)
            app.quit();
    });
    run.clock.start();
    ticks.start(kTickMs);

    const auto watchLoads = [&] {
        const CFolderListModel* pModel = run.Model();
        if (pModel == nullptr)
            return;
        QObject::connect(pModel, &QAbstractItemModel::modelReset, [&] { ++run.resets; });
        QObject::connect(pModel, &QAbstractItemModel::layoutChanged, [&] { ++run.layouts; });
        QObject::connect(pModel, &QAbstractItemModel::rowsInserted, [&] { ++run.inserts; });
        QObject::connect(pModel, &QAbstractItemModel::dataChanged, [&](const QModelIndex& from, const QModelIndex& to) {
            ++run.changes;
            run.rowsChanged += to.row() - from.row() + 1;
        });
    };
    if (bOpened) {
        // Taken up from the event loop, so that the ticks measure the dialog's making too.
        QTimer::singleShot(50, [&] {
            run.started = run.clock.elapsed();
            run.dialog = std::make_unique<COutputFileDialog>(nullptr, QStringLiteral("bench"),
                                                             run.folder + QStringLiteral("/out.pdf"));
            watchLoads();
            run.dialog->show();
        });
    } else {
        run.dialog = std::make_unique<COutputFileDialog>(nullptr, QStringLiteral("bench"),
                                                         QDir::tempPath() + QStringLiteral("/out.pdf"));
        watchLoads();
        run.dialog->show();
        QTimer::singleShot(500, [&] {
            auto* pName = run.dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            pName->setFocus();
            pName->clear();
            run.started = run.clock.elapsed();
            // A key at a time through the event loop, as a user types.
            auto keys = std::make_shared<QString>(run.folder + QLatin1Char('/'));
            auto* pTyping = new QTimer(&app);
            QObject::connect(pTyping, &QTimer::timeout, [&run, pName, keys, pTyping] {
                if (keys->isEmpty()) {
                    pTyping->stop();
                    QTest::keyClick(pName, Qt::Key_Return);
                    return;
                }
                QTest::keyClicks(pName, keys->left(1));
                keys->remove(0, 1);
            });
            pTyping->start(20);
        });
    }
    app.exec();
    if (!run.bSorted)
        run.Print();
    return run.bSorted ? 0 : 1;
}
