// How long the print dialog's file dialog holds the window on a large folder, and how long it
// takes to show the whole list. Two ways in: the dialog opened on the folder (a name in it given
// at the start, as the print dialog does), and the folder's path typed into the dialog's name
// field of a dialog opened elsewhere, then Enter.
//   file_dialog_large_folder opened|typed FOLDER FILES [LINGER_MS]
// Prints one line: way, files, the longest time the window's thread did not take up its events
// (a timer every 5 ms on that thread; the widest gap between two of its ticks), the time from the
// start to the whole list shown (the list's row count reaches FILES and the folder is listed), and
// how often the list was reset, re-ordered and had rows put in meanwhile.
// LINGER_MS keeps the dialog up that long after, for a window manager's pinger outside to end first.
#include "platform/ui/impl/CFolderListModel.h"
#include "platform/ui/impl/COutputFileDialog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

constexpr int kTickMs = 5;
constexpr qint64 kDeadlineMs = 180'000; // a list never shown

struct Run {
    QString way;
    QString folder;
    int files = 0;
    std::unique_ptr<COutputFileDialog> dialog;
    QElapsedTimer clock;
    qint64 lastTick = 0;
    qint64 widestGap = 0;
    qint64 started = -1; // when the way in began
    qint64 shown = -1;   // when the whole list was shown
    int resets = 0;  // the list's resets (a folder's sorted listing is one)
    int layouts = 0; // the list's re-orderings (each a sort of the whole folder)
    int inserts = 0; // the batches of rows put in the list

    void Print() const
    {
        const qint64 toWhole = shown >= 0 ? shown - started : -1;
        std::printf("%s files=%d longest_unanswered_ms=%lld whole_list_ms=%lld resets=%d layouts=%d inserts=%d\n",
                    qPrintable(way), files, static_cast<long long>(widestGap), static_cast<long long>(toWhole),
                    resets, layouts, inserts);
        std::fflush(stdout);
    }

    // The list the dialog shows, once it is the folder's.
    bool WholeListShown() const
    {
        // The dialog's making waits for a look-up while taking up events, these ticks among them.
        const CFolderListModel* pModel = Model();
        return pModel != nullptr && pModel->Folder() == folder && pModel->IsListed() && pModel->rowCount() >= files;
    }

    const CFolderListModel* Model() const
    {
        auto* pView = dialog != nullptr ? dialog->findChild<QTreeView*>(QStringLiteral("treeView")) : nullptr;
        return pView != nullptr ? dynamic_cast<const CFolderListModel*>(pView->model()) : nullptr;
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
        run.widestGap = std::max(run.widestGap, now - run.lastTick);
        run.lastTick = now;
        if (run.started >= 0 && run.shown < 0 && run.WholeListShown()) {
            run.shown = now;
            // Told at once: a pinger outside stops on it, while the dialog lingers.
            run.Print();
        }
        if ((run.shown >= 0 && now >= run.shown + lingerMs) || now > kDeadlineMs)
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
    if (run.shown < 0)
        run.Print();
    return run.shown >= 0 ? 0 : 1;
}
