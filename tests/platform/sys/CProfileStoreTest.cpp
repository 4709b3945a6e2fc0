/*
 * Tests the settings store against real files in the fixture's folder. Most tests write through
 * one store and check through a fresh one, so the values checked come from the disk and not from
 * the writer's memory. Three outcomes of a write are told apart: it reaches the file, it is
 * refused and leaves no trace, or it is kept in memory because another program holds the lock.
 * Kept values go out with a later write, with WritePending or as the process ends. Other programs
 * are played by CSettingsLockHolder, forked children and a spawned writer, and captured stderr
 * shows how often the store complains.
 */
#include "platform/sys/CProfileStore.h"

#include "platform/sys/CFileLock.h"
#include "platform/sys/DataPaths.h"
#include "platform/sys/ProfileFormat.h"
#include "tests/common/SettingsLockHolder.h"
#include "tests/platform/sys/SettingsFileFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class CProfileStoreTest : public SettingsFileFixture {};

} // namespace

TEST_F(CProfileStoreTest, TextsRoundTripExactly)
{
    // Each text could be mistaken for something else in the file: a number whose zeros must
    // survive, the hex: form of binary values, a comment, a section header, or quotes and blanks
    // that a reader might strip.
    const char* texts[] = {
        "",
        "12.3456,-7.5",
        "C:\\Programme\\Kovra\\",
        "Zürich, Köln, Ærø – “quoted” €",
        "  leading and trailing blanks  ",
        "line one\nline two\r\n\ttabbed",
        "\"only quotes\"",
        "=;#[Section]=",
        "hex:0A0B",
        "\x01\x7F control",
        "42",
        "-0017",
    };
    {
        CProfileStore store(m_file);
        int i = 0;
        for (const char* text : texts)
            ASSERT_TRUE(store.WriteProfileString("Locations", ("location" + std::to_string(i++)).c_str(), text));
    }
    CProfileStore reread(m_file); // a fresh store reads only the file
    int i = 0;
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        // The default differs from every text in the table, so a lost entry cannot pass for the
        // empty text at index 0.
        EXPECT_EQ(reread.GetProfileString("Locations", ("location" + std::to_string(i++)).c_str(), "default"), text);
    }
}

TEST_F(CProfileStoreTest, NamesIgnoreCaseAndKeepTheirFirstSpelling)
{
    CProfileStore store(m_file);
    ASSERT_TRUE(store.WriteProfileInt("Preferences", "MAGLIMIT", 5));
    EXPECT_EQ(static_cast<int>(store.GetProfileInt("preferences", "maglimit", 0)), 5);
    // Another spelling finds the same entry and changes only its value; section and entry keep the
    // names they were first written with.
    ASSERT_TRUE(store.WriteProfileInt("PREFERENCES", "MagLimit", -3));
    // GetProfileInt returns an unsigned number, so the cast is needed to get -3 back.
    EXPECT_EQ(static_cast<int>(store.GetProfileInt("Preferences", "MAGLIMIT", 0)), -3);
    ASSERT_TRUE(store.WriteProfileString("Config", "Straße", "x"));
    EXPECT_EQ(store.GetProfileString("CONFIG", "STRASSE"), ""); // ß has no single-letter capital
    EXPECT_EQ(store.GetProfileString("CONFIG", "straße"), "x");
    const std::string text = ReadFile(m_file);
    EXPECT_NE(text.find("[Preferences]"), std::string::npos);
    EXPECT_NE(text.find("MAGLIMIT=-3"), std::string::npos);
    EXPECT_EQ(text.find("MagLimit"), std::string::npos);
}

TEST_F(CProfileStoreTest, MissingValuesReadAsTheDefault)
{
    CProfileStore store(m_file);
    EXPECT_EQ(store.GetProfileInt("Preferences", "CHECK", 17), 17u);
    EXPECT_EQ(store.GetProfileString("Preferences", "CHECK"), "");
    EXPECT_EQ(store.GetProfileString("Preferences", "CHECK", "none"), "none");
    ASSERT_TRUE(store.WriteProfileString("Preferences", "CHECK", "not a number"));
    // A stored text that is no number counts as missing when it is read as one.
    EXPECT_EQ(store.GetProfileInt("Preferences", "CHECK", 17), 17u);
    // A null value removes the entry, and further down a null entry name removes the whole
    // section.
    ASSERT_TRUE(store.WriteProfileString("Preferences", "CHECK", nullptr));
    EXPECT_EQ(store.GetProfileString("Preferences", "CHECK", "gone"), "gone");
    ASSERT_TRUE(store.WriteProfileInt("Update", "Status", 1));
    ASSERT_TRUE(store.WriteProfileString("Update", nullptr, nullptr));
    EXPECT_EQ(store.GetProfileInt("Update", "Status", 0), 0u);
}

TEST_F(CProfileStoreTest, BinaryValuesRoundTrip)
{
    CProfileStore store(m_file);
    // Beside zero and 0xFF these are a line feed, a backslash, a quote and an equals sign, which
    // would break the file's lines if they were written raw.
    const BYTE data[] = {0x00, 0xFF, 0x0A, 0x5C, 0x22, 0x3D};
    ASSERT_TRUE(store.WriteProfileBinary("Settings", "Blob", data, sizeof data));
    CProfileStore reread(m_file);
    LPBYTE p = nullptr;
    UINT n = 0;
    ASSERT_TRUE(reread.GetProfileBinary("settings", "blob", &p, &n));
    ASSERT_EQ(n, sizeof data);
    EXPECT_EQ(std::vector<BYTE>(p, p + n), std::vector<BYTE>(data, data + sizeof data));
    // The buffer belongs to the caller and is an array, hence delete[].
    delete[] p;
    // The pointer still holds the freed address here, so the check after this call proves that a
    // failed read resets it to null.
    EXPECT_FALSE(reread.GetProfileBinary("Settings", "Missing", &p, &n));
    EXPECT_EQ(p, nullptr);
    // A binary value does not read as text: the default comes back, not the hex digits.
    EXPECT_EQ(reread.GetProfileString("Settings", "Blob", "text only"), "text only");
}

TEST_F(CProfileStoreTest, WritesReplaceTheFileAtomically)
{
    CProfileStore store(m_file);
    ASSERT_TRUE(store.WriteProfileString("Config", "Language", "1031"));
    // The file is replaced by a rename, never rewritten in place: a new inode each time.
    struct stat before {
    }, after{};
    ASSERT_EQ(::stat(m_file.c_str(), &before), 0);
    ASSERT_TRUE(store.WriteProfileString("Config", "Language", "1033"));
    ASSERT_EQ(::stat(m_file.c_str(), &after), 0);
    // The old file still exists while its replacement is being written, so the two cannot share an
    // inode number.
    EXPECT_NE(before.st_ino, after.st_ino);
    // No temporary file is left beside the settings; the lock file stays.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir)) {
        if (entry.path().filename() == "KovraPlanetarium.ini.lock")
            continue;
        ++files;
        EXPECT_EQ(entry.path().filename(), "KovraPlanetarium.ini");
    }
    EXPECT_EQ(files, 1);
    // A folder that cannot be made reports failure and keeps memory and disk as they were.
    CProfileStore bad("/proc/kp_no_such/KovraPlanetarium.ini");
    // /proc takes no new folders even from root, so this fails whoever runs the test.
    EXPECT_FALSE(bad.WriteProfileInt("A", "B", 1));
}

TEST_F(CProfileStoreTest, ChangesByAnotherWriterAreSeen)
{
    // Both stores exist before the first write, so the second has to notice the change in the file
    // by itself.
    CProfileStore first(m_file);
    CProfileStore second(m_file);
    ASSERT_TRUE(first.WriteProfileInt("Installed", "Version", 260));
    EXPECT_EQ(second.GetProfileInt("Installed", "Version", 0), 260u);
    ASSERT_TRUE(second.WriteProfileString("Installed", "Country", "DE"));
    // The first store has not read since the second wrote Country. Its write must start from the
    // file as it is now; writing back its older picture would drop that entry.
    ASSERT_TRUE(first.WriteProfileInt("Installed", "ABID", 3));
    CProfileStore third(m_file);
    EXPECT_EQ(third.GetProfileString("Installed", "Country"), "DE");
    EXPECT_EQ(third.GetProfileInt("Installed", "ABID", 0), 3u);
}

TEST_F(CProfileStoreTest, DamagedFileReadsEmptyAndIsKeptUntilTheNextWrite)
{
    const std::string damaged = "[Config]\nLanguage=1031\nthis line has no equals sign\n";
    std::ofstream(m_file) << damaged;
    CProfileStore store(m_file);
    // One bad line spoils the whole file: the valid Language=1031 above it is not used either, and
    // the default is returned.
    EXPECT_EQ(store.GetProfileInt("Config", "Language", 1033), 1033u);
    EXPECT_TRUE(store.IsDamaged());
    EXPECT_EQ(ReadFile(m_file), damaged);
    // The write first keeps the damaged text beside the settings as ".damaged", then starts a new
    // file, which clears the damaged state.
    ASSERT_TRUE(store.WriteProfileInt("Config", "Language", 1040));
    EXPECT_FALSE(store.IsDamaged());
    EXPECT_EQ(ReadFile(m_file + ".damaged"), damaged);
    EXPECT_EQ(CProfileStore(m_file).GetProfileInt("Config", "Language", 0), 1040u);
}

TEST_F(CProfileStoreTest, ParserReportsTheDamagedLine)
{
    struct Case {
        const char* name;
        const char* text;
        int line;
    };
    const Case cases[] = {
        {"entry before a section", "a=1\n", 1},   {"unclosed header", "[A\nb=1\n", 1},
        {"bad escape", "[A]\n\nb=\"x\\q\"\n", 3}, {"cut escape", "[A]\nb=\"\\x4\"\n", 2},
        {"unclosed quote", "[A]\nb=\"abc\n", 2},  {"odd hex", "[A]\nb=hex:ABC\n", 2},
        {"bad hex digit", "[A]\nb=hex:ZZ\n", 2},  {"no equals", "[A]\n; fine\nnothing\n", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProfileData data;
        int line = 0;
        EXPECT_FALSE(ParseProfile(c.text, data, line));
        EXPECT_EQ(line, c.line);
        // A failed parse hands out nothing, not even the section whose header was read before the
        // bad line.
        EXPECT_TRUE(data.empty());
    }
    ProfileData data;
    int line = 0;
    // A byte order mark, CRLF line ends, a # comment and blanks around names and values are all
    // accepted, since people edit the file by hand.
    ASSERT_TRUE(ParseProfile("\xEF\xBB\xBF# hand-edited\r\n[ Config ]\r\n Language = 1031 \r\n", data, line));
    ASSERT_EQ(data.size(), 1u);
    EXPECT_EQ(data[0].m_strName, "Config");
    EXPECT_EQ(data[0].m_entries[0].m_strName, "Language");
    EXPECT_EQ(data[0].m_entries[0].m_strValue, "1031");
}

TEST_F(CProfileStoreTest, GlobalStoreFollowsTheEnvironmentAndIsThreadSafe)
{
    CProfileStore& store = AfxGetProfileStore();
    EXPECT_EQ(store.GetFilePath(), m_file);
    std::vector<std::thread> threads;
    // The four threads share one store but use an entry each, so the order among threads does not
    // matter: every entry must end at its own last value, 19.
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &store] {
            for (int i = 0; i < 20; ++i)
                store.WriteProfileInt("Threads", ("t" + std::to_string(t)).c_str(), i);
        });
    }
    for (auto& th : threads)
        th.join();
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(store.GetProfileInt("Threads", ("t" + std::to_string(t)).c_str(), -1), 19u);
}

namespace {

// Runs the body in a child process and returns its pid; the child ends without running any
// test-framework code after it.
template <typename F>
pid_t InChild(F&& body)
{
    // The child gets a copy of the test's memory. It leaves through _exit, which runs no exit
    // handlers, so a body has to write out itself whatever a store still keeps.
    const pid_t pid = ::fork();
    if (pid == 0) {
        body();
        ::_exit(0);
    }
    return pid;
}

// Lists the files whose names contain ".tmp.", which is how a write cut short shows in the folder.
std::vector<std::string> TemporaryFiles(const std::string& dir)
{
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().filename().string().find(".tmp.") != std::string::npos)
            found.push_back(entry.path().filename().string());
    return found;
}

} // namespace

TEST_F(CProfileStoreTest, TwoProcessesWritingDifferentKeysKeepThemAll)
{
    constexpr int kKeys = 60;
    // A write that found the other writer holding the lock for long keeps its value; the end of a
    // run writes what is kept, as the program's exit does.
    const auto writeKeys = [this](const char* section) {
        // Each process opens its own store after the fork. They write different sections of the
        // same file, so a writer that put back an older copy would erase keys of the other, and
        // the count below would fall short of 120.
        CProfileStore store(m_file);
        for (int i = 0; i < kKeys; ++i)
            store.WriteProfileInt(section, ("k" + std::to_string(i)).c_str(), i);
        store.WritePending(CFileLock::kDefaultWait);
    };
    const pid_t child = InChild([&] { writeKeys("Child"); });
    ASSERT_GT(child, 0);
    writeKeys("Parent");
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    CProfileStore check(m_file);
    int kept = 0;
    for (const char* section : {"Child", "Parent"})
        for (int i = 0; i < kKeys; ++i)
            kept += check.GetProfileInt(section, ("k" + std::to_string(i)).c_str(), -1) == static_cast<UINT>(i);
    EXPECT_EQ(kept, 2 * kKeys);
}

TEST_F(CProfileStoreTest, WritersKilledAtRandomMomentsLeaveWholeFilesAndNoOrphans)
{
    // The fixed seed repeats the same delays in each run, though where a kill lands still depends
    // on the machine.
    std::mt19937 random(20261214);
    const std::string bulk(20000, 'v'); // a file large enough that a kill often lands mid-write
    for (int round = 0; round < 25; ++round) {
        SCOPED_TRACE(round);
        // The child's loop has no end; only the kill stops it. Going through 40 entries bounds the
        // file at about 800 KB.
        const pid_t child = InChild([&] {
            CProfileStore store(m_file);
            for (int i = 0;; ++i)
                store.WriteProfileString("Kill", ("k" + std::to_string(i % 40)).c_str(),
                                         (bulk + std::to_string(i)).c_str());
        });
        ASSERT_GT(child, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(500, 15000)(random)));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        // A kill may lose the write under way, but the file must parse after every round: it is
        // either the old one or the new one, whole.
        CProfileStore check(m_file);
        EXPECT_FALSE(check.IsDamaged());
    }
    // The leftovers count as orphans once they have lain untouched for a while: let them age.
    const auto hourAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    // An hour is taken off their time stamps instead of waiting; fresh temporary files could
    // belong to a writer still at work and are not cleared.
    for (const std::string& name : TemporaryFiles(m_dir))
        std::filesystem::last_write_time(m_dir + "/" + name, hourAgo);
    CProfileStore next(m_file);
    // An ordinary write does the cleaning, so no separate call is needed to get rid of the
    // leftovers.
    ASSERT_TRUE(next.WriteProfileInt("After", "Kills", 1));
    EXPECT_EQ(TemporaryFiles(m_dir), std::vector<std::string>());
    EXPECT_FALSE(CProfileStore(m_file).IsDamaged());
}

TEST_F(CProfileStoreTest, AFailedWriteChangesNothingAndSaysWhyOnce)
{
    // A plain file where the settings folder should be: the folder cannot be made.
    std::ofstream(m_dir + "/file") << "x";
    // The path leads through a plain file, which fails with "Not a directory" for any user, root
    // included.
    CProfileStore store(m_dir + "/file/sub/KovraPlanetarium.ini");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(store.WriteProfileString("Config", "Language", "1031"));
    EXPECT_FALSE(store.WriteProfileInt("Config", "Other", 5));
    const std::string said = testing::internal::GetCapturedStderr();
    // Unlike a value kept because of a held lock, a refused one is not shown by later reads:
    // memory stays in step with the disk.
    EXPECT_EQ(store.GetProfileString("Config", "Language", "none"), "none");
    EXPECT_EQ(store.GetProfileInt("Config", "Other", -1), static_cast<UINT>(-1));
    // Two writes failed, but the reason is told once only.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("cannot write settings file"), std::string::npos) << said;
    EXPECT_NE(said.find("Not a directory"), std::string::npos) << said;
}

TEST_F(CProfileStoreTest, AHugeFileIsDamageAndNotReadWhole)
{
    {
        std::ofstream out(m_file, std::ios::binary);
        out << "[Config]\nLanguage=1031\n";
        // Two characters, 1021 and the line feed make 1024 bytes, so the loop writes 17 MiB of
        // comments. The text is valid throughout; its size alone makes it count as damaged.
        const std::string comment = "; " + std::string(1021, 'c') + "\n";
        for (int i = 0; i < 17 * 1024; ++i)
            out << comment;
    }
    const auto size = std::filesystem::file_size(m_file);
    CProfileStore store(m_file);
    EXPECT_EQ(store.GetProfileInt("Config", "Language", 1033), 1033u);
    EXPECT_TRUE(store.IsDamaged());
    ASSERT_TRUE(store.WriteProfileInt("Config", "Language", 1040));
    EXPECT_EQ(std::filesystem::file_size(m_file + ".damaged"), size);
    // The new file holds just the one value, so nothing of the old content was carried over.
    EXPECT_LT(std::filesystem::file_size(m_file), 100u);
    EXPECT_EQ(CProfileStore(m_file).GetProfileInt("Config", "Language", 0), 1040u);
}

TEST_F(CProfileStoreTest, AFileThatCannotBeReadIsNeverWritten)
{
    const std::string kept = "[Config]\nLanguage=1031\n[Locations]\nlocation0=\"Zagreb\"\n";
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        bool bOtherUser; // the file is another user's, unreadable to the store's user
    };
    // Each case fails in its own way: by permission, by a read error after a successful open, as a
    // folder, and as a FIFO, where a plain blocking open would wait for a writer that never comes.
    const Case cases[] = {
        {"another user's file",
         [&](const std::string& p) {
             std::ofstream(p) << kept;
             ::chmod(p.c_str(), 0600);
         },
         true},
        {"a read error", [](const std::string& p) { std::filesystem::create_symlink("/proc/self/mem", p); }, false},
        {"a folder", [](const std::string& p) { std::filesystem::create_directory(p); }, false},
        {"a FIFO", [](const std::string& p) { ::mkfifo(p.c_str(), 0600); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directory(m_dir);
        c.make(m_file);
        // Root can read a file whatever its mode. Run as root, the child therefore becomes user
        // 65534; otherwise the file's mode is set to 0, which shuts out its own owner.
        const bool asNobody = c.bOtherUser && ::geteuid() == 0;
        if (asNobody) {
            // With the folder its own, that user could replace the file by a rename. Only the
            // store's refusal protects the file then, and that is what is tested.
            ASSERT_EQ(::chown(m_dir.c_str(), 65534, 65534), 0); // the folder is the store user's own
        } else if (c.bOtherUser) {
            ASSERT_EQ(::chmod(m_file.c_str(), 0), 0);
        }
        struct stat before {};
        // lstat looks at the symbolic link itself, not at what it points to, so a replaced link
        // would be noticed.
        ASSERT_EQ(::lstat(m_file.c_str(), &before), 0);
        const std::string said = m_dir + ".stderr";
        const pid_t child = InChild([&] {
            // The group goes first: once the user is no longer root, the group could not be
            // changed any more.
            if (asNobody && (::setgid(65534) != 0 || ::setuid(65534) != 0))
                ::_exit(10);
            std::freopen(said.c_str(), "w", stderr);
            CProfileStore store(m_file);
            // Each check that fails sets a bit of its own, and the exit code carries them to the
            // parent: 12 is 4 + 8, both writes accepted.
            int faults = 0;
            faults |= store.GetProfileInt("Config", "Language", 1033) != 1033u ? 1 : 0;
            faults |= store.GetReadError().IsEmpty() ? 2 : 0;
            // The write must return false here. Were it accepted, the settings nobody could read
            // would be replaced by a file with this one value.
            faults |= store.WriteProfileInt("Config", "Language", 1040) ? 4 : 0;
            faults |= store.WriteProfileString("Locations", nullptr, nullptr) ? 8 : 0;
            faults |= store.GetProfileInt("Config", "Language", 1033) != 1033u ? 16 : 0;
            // _exit does not flush stdio buffers, so the message has to be flushed before it.
            std::fflush(stderr);
            ::_exit(faults);
        });
        ASSERT_GT(child, 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        const std::string text = ReadFile(said);
        std::filesystem::remove(said);
        // Several calls hit the same unreadable file, yet one line is all the store says.
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
        EXPECT_NE(text.find("cannot read settings file"), std::string::npos) << text;
        // The same file, untouched, and nothing kept aside.
        struct stat after {};
        ASSERT_EQ(::lstat(m_file.c_str(), &after), 0);
        // The same inode means that the file was not swapped for a new one.
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        if (c.bOtherUser) {
            // Without root the file was made unreadable to this very user: it is read back once
            // readable again.
            if (!asNobody)
                ::chmod(m_file.c_str(), 0600);
            EXPECT_EQ(ReadFile(m_file), kept);
        }
        EXPECT_FALSE(std::filesystem::exists(m_file + ".damaged"));
    }
}

TEST_F(CProfileStoreTest, AnotherProcessHoldingTheLockDelaysNoReadAndLosesNoValue)
{
    using namespace std::chrono_literals;
    using Clock = std::chrono::steady_clock;
    CProfileStore store(m_file);
    // These two values reach the file while the lock is free; they are what other readers go on
    // seeing during the hold.
    ASSERT_TRUE(store.WriteProfileInt("Config", "Language", 1031));
    ASSERT_TRUE(store.WriteProfileInt("Update", "Status", 1));
    CSettingsLockHolder other(m_file);
    ASSERT_TRUE(other.IsHeld());

    testing::internal::CaptureStderr();
    // The first write waits about a quarter of a second, the next ones not at all: they only look
    // at the lock. Each value is this process's current one at once, while the file keeps what it
    // had.
    CSettingsLockTries tries(store);
    const auto started = Clock::now();
    // True means that the value was taken, not that it is in the file.
    EXPECT_TRUE(store.WriteProfileInt("Config", "Language", 1040));
    EXPECT_GE(Clock::now() - started, CProfileStore::kLockWait);
    for (int i = 0; i < 40; ++i)
        EXPECT_TRUE(store.WriteProfileInt("Locations", ("DLSID" + std::to_string(i)).c_str(), i));
    // A removal is kept like a value: the section reads as gone at once, though the file still has
    // it.
    EXPECT_TRUE(store.WriteProfileString("Update", nullptr, nullptr));
    // One write of Language, 40 of DLSID and one removal make 42 tries. All time out, and only the
    // first one waits.
    std::vector<CProfileStoreTestSeam::LockTry> expected(42, {0ms, true});
    expected.front().m_wait = CProfileStore::kLockWait;
    EXPECT_EQ(tries.Made(), expected);
    EXPECT_TRUE(store.HasPendingWrites());
    EXPECT_EQ(store.GetProfileInt("Config", "Language", 0), 1040u);
    EXPECT_EQ(store.GetProfileInt("Update", "Status", 0), 0u);
    EXPECT_EQ(CProfileStore(m_file).GetProfileInt("Config", "Language", 0), 1031u);
    // Meanwhile the other program writes keys of its own: they are seen beside the kept values.
    other.AppendToSettings("[Other]\nKept=7\n");
    // The store reads the changed file again and lays its kept values over it, so the other
    // program's key and its own DLSID39 are both visible.
    EXPECT_EQ(store.GetProfileInt("Other", "Kept", 0), 7u);
    EXPECT_EQ(store.GetProfileInt("Locations", "DLSID39", 0), 39u);
    EXPECT_FALSE(store.WritePending(0ms));
    // This writes the file without going through the store, and it respects the same lock.
    EXPECT_FALSE(WriteFileLocked(m_file.c_str(), "[A]\n"));
    const std::string said = testing::internal::GetCapturedStderr();
    // Some forty tries in vain produce a single line, not one each.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("locked by another program"), std::string::npos) << said;

    other.Release();
    EXPECT_TRUE(store.WritePending(0ms));
    EXPECT_FALSE(store.HasPendingWrites());
    CProfileStore check(m_file);
    EXPECT_EQ(check.GetProfileInt("Config", "Language", 0), 1040u);
    EXPECT_EQ(check.GetProfileInt("Locations", "DLSID39", 0), 39u);
    // The kept removal is applied to the file as well, while the key the other program added
    // stays.
    EXPECT_EQ(check.GetProfileInt("Update", "Status", 0), 0u);
    EXPECT_EQ(check.GetProfileInt("Other", "Kept", 0), 7u);
}

TEST_F(CProfileStoreTest, TheNextWriteOnceTheLockIsFreeTakesTheKeptValuesAlong)
{
    CProfileStore store(m_file);
    {
        // The holder lives only in this block, so the lock is free again after it.
        CSettingsLockHolder other(m_file);
        ASSERT_TRUE(other.IsHeld());
        testing::internal::CaptureStderr();
        EXPECT_TRUE(store.WriteProfileString("Installed", "Country", "HR"));
        EXPECT_TRUE(store.WriteProfileInt("Installed", "ABID", 4));
        testing::internal::GetCapturedStderr();
    }
    // A lock becoming free writes nothing by itself; the values wait for the next try.
    EXPECT_TRUE(store.HasPendingWrites());
    // This single write brings three values into the file: its own and the two kept ones.
    ASSERT_TRUE(store.WriteProfileInt("Config", "Language", 1050));
    EXPECT_FALSE(store.HasPendingWrites());
    CProfileStore check(m_file);
    EXPECT_EQ(check.GetProfileString("Installed", "Country"), "HR");
    EXPECT_EQ(check.GetProfileInt("Installed", "ABID", 0), 4u);
    EXPECT_EQ(check.GetProfileInt("Config", "Language", 0), 1050u);
}

TEST_F(CProfileStoreTest, ThreadsOfTheProcessNeverTimeEachOtherOut)
{
    // One thread writes 300 values one by one while another, through a second store on the same
    // file, makes single writes: none fails or is kept back as if another program held the lock.
    CProfileStore store(m_file);
    testing::internal::CaptureStderr();
    std::atomic<bool> busyDone{false};
    std::atomic<int> failed{0};
    std::thread busy([&] {
        for (int i = 0; i < 300; ++i)
            failed += store.WriteProfileInt("Busy", ("k" + std::to_string(i)).c_str(), i) ? 0 : 1;
        busyDone = true;
    });
    // A plain int is enough: only the one thread changes it, and the test reads it after the join.
    int singles = 0;
    std::thread single([&] {
        CProfileStore second(m_file);
        // Runs for as long as the other thread writes, and makes at least three writes even if
        // that one finishes first.
        while (!busyDone || singles < 3) {
            failed += second.WriteProfileInt("Single", ("k" + std::to_string(singles)).c_str(), singles) ? 0 : 1;
            ++singles;
        }
    });
    busy.join();
    single.join();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(failed, 0);
    // A write that was kept back returns true as well, so the failure count alone would not show
    // it. The silence on stderr does, for both stores.
    EXPECT_EQ(said, "");
    EXPECT_FALSE(store.HasPendingWrites());
    CProfileStore check(m_file);
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(check.GetProfileInt("Busy", ("k" + std::to_string(i)).c_str(), -1), static_cast<UINT>(i)) << i;
    for (int i = 0; i < singles; ++i)
        ASSERT_EQ(check.GetProfileInt("Single", ("k" + std::to_string(i)).c_str(), -1), static_cast<UINT>(i)) << i;
}

namespace {

// The writer program with the values to write, its stderr into the file given: it makes its writes,
// says so, and ends once told to, so that the test decides what the lock is like as it ends.
class CWriterProgram {
public:
    // When a pipe or the start fails, the process id stays -1; WaitWritten then returns false and
    // End returns -1.
    CWriterProgram(const char* pszSection, int nCount, const std::string& strStderr)
    {
        int in[2], out[2];
        // Close-on-exec keeps the parent's pipe ends out of the child. If the child inherited the
        // writing end of its own input, it would never see that input end. The copies made by dup2
        // below do stay open.
        if (::pipe2(in, O_CLOEXEC) != 0)
            return;
        if (::pipe2(out, O_CLOEXEC) != 0) {
            ::close(in[0]);
            ::close(in[1]);
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, strStderr.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        std::string strProgram = KP_PROFILE_WRITER_PROBE;
        std::string strSection = pszSection;
        std::string strCount = std::to_string(nCount);
        // The arguments name only a section and a count, no file; the environment is passed on
        // whole. The strings have to outlive the spawn call, as argv points into them.
        char* argv[] = {strProgram.data(), strSection.data(), strCount.data(), nullptr};
        if (::posix_spawn(&m_pid, strProgram.c_str(), &actions, nullptr, argv, environ) != 0)
            m_pid = -1;
        // Next the parent closes the child's two ends. If it kept the writing end of the output,
        // WaitWritten would hang on a child that died, as the end of the file would never arrive.
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        // Closing m_go is the signal to end; m_said delivers the line the writer prints.
        m_go = in[1];
        m_said = out[0];
    }
    ~CWriterProgram()
    {
        // Reached with a live process when a test gives up before End, so no writer outlives its
        // test. After End the id is -1, and a number the system may have given to another process
        // is not signalled.
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        for (int fd : {m_go, m_said})
            if (fd >= 0)
                ::close(fd);
    }
    // A copy would kill the same process and close the same descriptors a second time.
    CWriterProgram(const CWriterProgram&) = delete;
    CWriterProgram& operator=(const CWriterProgram&) = delete;

    // Waits until it has made every write; false when it ended before.
    bool WaitWritten()
    {
        std::string line;
        char c = 0;
        // Reads byte by byte up to the line feed. If the writer ends early, read returns 0 and the
        // line is incomplete, so the result is false.
        while (m_pid > 0 && ::read(m_said, &c, 1) == 1 && c != '\n')
            line += c;
        return line == "written";
    }
    // Lets it end (the end of its input); its exit code, -1 when it did not exit.
    int End()
    {
        if (m_pid <= 0)
            return -1;
        ::close(m_go);
        // Marked as closed, so that the destructor does not close a number that may have been
        // reused by then.
        m_go = -1;
        int status = 0;
        const bool ended = ::waitpid(m_pid, &status, 0) == m_pid;
        m_pid = -1;
        // A writer stopped by a signal has no exit code and yields -1, which no test takes for
        // success.
        return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t m_pid = -1;
    int m_go = -1;
    int m_said = -1;
};

// How many of the values "k0".."k<n-1>" of a section the file holds, each its own number.
int ValuesInFile(const std::string& strFile, const char* pszSection, int nCount)
{
    // Reads through a fresh store. The default -1 becomes the largest unsigned number, so a
    // missing entry matches no index.
    CProfileStore check(strFile);
    int found = 0;
    for (int i = 0; i < nCount; ++i)
        found += check.GetProfileInt(pszSection, ("k" + std::to_string(i)).c_str(), -1) == static_cast<UINT>(i);
    return found;
}

} // namespace

// Another program holds the lock through every write of the writer, which therefore keeps them all;
// whether they reach the file as the writer ends depends only on the lock at that moment.
TEST_F(CProfileStoreTest, AProcessThatEndsWithValuesKeptGivesThemALastTry)
{
    constexpr int kKeys = 500;
    // The lock is taken before the writer starts, so none of its writes can slip through to the
    // file.
    CSettingsLockHolder other(m_file);
    ASSERT_TRUE(other.IsHeld());
    CWriterProgram writer("Kept", kKeys, m_dir + "/writer.err");
    ASSERT_TRUE(writer.WaitWritten());
    // The writer has made all its writes, yet the file has none of them: at this moment they exist
    // only in its memory.
    EXPECT_EQ(ValuesInFile(m_file, "Kept", kKeys), 0);
    other.AppendToSettings("[Other]\nKept=7\n");
    // The lock is released before End, so the last try at the writer's exit finds it free.
    other.Release();
    EXPECT_EQ(writer.End(), 0);
    EXPECT_EQ(ValuesInFile(m_file, "Kept", kKeys), kKeys);
    // The last try adds to the file as it now is, so the key appended during the hold survives.
    EXPECT_EQ(CProfileStore(m_file).GetProfileInt("Other", "Kept", -1), 7u);
    const std::string said = ReadFile(m_dir + "/writer.err");
    EXPECT_NE(said.find("locked by another program"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said; // the wait, and no loss
}

TEST_F(CProfileStoreTest, AProcessThatEndsWhileTheLockStaysHeldNamesWhatItLoses)
{
    using namespace std::chrono_literals;
    using Clock = std::chrono::steady_clock;
    CSettingsLockHolder other(m_file);
    ASSERT_TRUE(other.IsHeld());
    CWriterProgram writer("Locked", 3, m_dir + "/writer.err");
    ASSERT_TRUE(writer.WaitWritten());
    const auto started = Clock::now();
    // The writer still exits with 0: lost values are reported on stderr, not through the exit
    // code.
    EXPECT_EQ(writer.End(), 0);
    const auto took = Clock::now() - started;
    // The clock starts before the writer is told to end, so the measured time includes the whole
    // last wait.
    EXPECT_GE(took, CProfileStore::kEndWait);
    EXPECT_LT(took, 10 * CProfileStore::kEndWait); // only a wait for the other program (minutes) reaches it
    const std::string said = ReadFile(m_dir + "/writer.err");
    // Each lost value is named as section and entry, in the order k0, k1, k2.
    EXPECT_NE(said.find("changes of this run are lost: Locked/k0, Locked/k1, Locked/k2\n"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2) << said; // the wait, then the loss
    other.Release();
    // The lock is released only after the writer has gone, so nothing is left that could still
    // write the values.
    EXPECT_EQ(ValuesInFile(m_file, "Locked", 3), 0);
}
