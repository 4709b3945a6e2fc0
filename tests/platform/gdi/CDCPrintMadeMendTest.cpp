// A print whose process ends while its thread makes or writes a file at or beside the user's name
// (held by a share that stopped answering, the process ended under it) leaves a record of what it
// made; the next start removes it: the name holds the old file, or nothing where it was new, and
// nothing stands beside it. What is not surely the print's is left.

#include "tests/platform/gdi/PrintInPlaceFixture.h"

#include <functional>

using namespace inplace;

namespace {

// A print begun to path and left as its page is written: the file made, its first part in it. The
// context is never deleted: the process ends under it (a deleted one gives its file up).
void PrintLeftWriting(const QString& path)
{
    auto* pDc = new CDC;
    if (pDc->CreateDC(nullptr, nullptr, path.toUtf8().constData(), nullptr) && pDc->StartDoc("left") > 0 &&
        pDc->StartPage() > 0) {
        DrawNoise(*pDc);
        pDc->EndPage();
    }
}

// A folder holding the user's old.pdf, and a state folder of the test's own for the records.
struct CPlace {
    CPlace() { WriteFile(dir.filePath("old.pdf"), "old page"); }
    bool Valid() const { return dir.isValid() && state.isValid(); }

    QTemporaryDir dir;
    QTemporaryDir state;
    const CStateHome stateHome{state.path()};
};

QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

constexpr const char* kWriting = ""; // held once the page's writing has begun

} // namespace

TEST(CDCPrintMadeMendTest, WhatAPrintEndedMidwayMadeIsGoneAfterTheNextStart)
{
    struct Case {
        const char* what;
        const char* name; // "old.pdf" stands before the print
        const char* step;
        std::function<void(const QString& path)> fnSince; // done at the name before the next start
        QStringList left;                                 // in the folder after it
        QByteArray oldLeft;                               // what old.pdf holds then
    };
    const auto none = [](const QString&) {};
    const QByteArray whole = "%PDF-1.4\nthe whole page\n%%EOF\n";
    const Case cases[] = {
        {"a new file, its writing begun", "new.pdf", kWriting, none, {"old.pdf"}, "old page"},
        {"a replaced file, its page made beside it", "old.pdf", "page made", none, {"old.pdf"}, "old page"},
        {"a replaced file, its page being written", "old.pdf", kWriting, none, {"old.pdf"}, "old page"},
        {"a replaced file, its page whole beside it", "old.pdf", "page whole", none, {"old.pdf"}, "old page"},
        {"a new file made again since by another",
         "new.pdf",
         kWriting,
         [](const QString& path) {
             QFile::remove(path);
             WriteFile(path, "mine");
         },
         {"new.pdf", "old.pdf"},
         "old page"},
        {"a new file holding the whole page",
         "new.pdf",
         kWriting,
         [&](const QString& path) { WriteFile(path, whole); },
         {"new.pdf", "old.pdf"},
         "old page"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CPlace place;
        ASSERT_TRUE(place.Valid());
        const QTemporaryDir& dir = place.dir;
        const QTemporaryDir& state = place.state;
        const QString path = dir.filePath(c.name);
        const auto print = [&] {
            if (*c.step == '\0')
                PrintLeftWriting(path);
            else
                Print(path);
        };
        ASSERT_TRUE(KillAtStep(c.step, print)) << "the print never reached the step";
        ASSERT_NE(Entries(dir.path()), QStringList{"old.pdf"}) << "the print made nothing";
        c.fnSince(path);
        EXPECT_EQ(MendAndRead(), std::vector<KpKeptWhy>()) << "a file the user never had needs no word";
        EXPECT_EQ(Entries(dir.path()), c.left);
        EXPECT_EQ(ReadAll(dir.filePath("old.pdf")), c.oldLeft);
        EXPECT_EQ(StateEntries(state.path()), QStringList()) << "a record stayed";
    }
}

TEST(CDCPrintMadeMendTest, AFileWhoseMakingNeverReturnedIsKnownByItsNameAlone)
{
    // A share that stopped answering while the file was made: the record names it, not its inode.
    struct Case {
        const char* what;
        const char* made;
        QStringList left;
        std::vector<KpKeptWhy> told;
    };
    const Case cases[] = {
        {"the hidden page beside a replaced file, a name of the program's own",
         ".old.pdf.kovraplanetarium-printing-77",
         {"old.pdf"},
         {}},
        {"a new file, which may be another's made there since",
         "new.pdf",
         {"new.pdf", "old.pdf"},
         {KpKeptWhy::MadeLeft}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CPlace place;
        ASSERT_TRUE(place.Valid());
        const QTemporaryDir& dir = place.dir;
        const QTemporaryDir& state = place.state;
        WriteFile(dir.filePath(c.made), "");
        const QString copies = state.path() + "/kovraplanetarium";
        ASSERT_TRUE(QDir().mkdir(copies));
        ASSERT_EQ(::chmod(Native(copies).c_str(), 0700), 0);
        WriteFile(copies + "/print-5.page", "");
        WriteFile(copies + "/print-5.record",
                  "kovraplanetarium print in place 2\n0 0 0 - - m\n" + QFile::encodeName(dir.filePath(c.made)));
        EXPECT_EQ(MendAndRead(), c.told);
        EXPECT_EQ(Entries(dir.path()), c.left);
        EXPECT_EQ(ReadAll(dir.filePath("old.pdf")), "old page");
        EXPECT_EQ(StateEntries(state.path()), QStringList()) << "a record stayed once told";
    }
}

TEST(CDCPrintMadeMendTest, APrintThatEndsItselfLeavesNoRecord)
{
    for (const char* name : {"new.pdf", "old.pdf"})
        for (const End end : {End::Whole, End::Stopped}) {
            SCOPED_TRACE(std::string(name) + (end == End::Whole ? " printed whole" : " stopped"));
            const CPlace place;
            ASSERT_TRUE(place.Valid());
            const QTemporaryDir& dir = place.dir;
            const QTemporaryDir& state = place.state;
            EXPECT_EQ(Print(dir.filePath(name), end).bOk, end == End::Whole);
            EXPECT_EQ(StateEntries(state.path()), QStringList()) << "a record stayed";
        }
}
