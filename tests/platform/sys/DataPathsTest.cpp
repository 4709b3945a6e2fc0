/*
 * Tests how the program picks its folders for data, settings and state from the environment, and
 * how files are written and read there. The folder tests change variables through EnvGuard and
 * compare the answers before and after NameProgramFolders, which fixes the folders until
 * ForgetProgramFolders is called. The file tests work in a scratch folder under /tmp and delete it
 * at their end. Environment, named folders and working folder belong to the whole process, so a
 * test has to put them back or later tests would see them.
 */
#include "platform/sys/DataPaths.h"
#include "platform/sys/CProfileStore.h"
#include "platform/sys/DataPathsTestSeam.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>

#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Sets environment variables for one test and restores them after.
class EnvGuard {
public:
    // A null value unsets the variable. The earlier value is saved first, with nullopt for one
    // that was unset, so that unset and empty are restored as different things.
    void Set(const char* name, const char* value)
    {
        const char* old = std::getenv(name);
        // The old value is copied into a string before setenv runs, because the pointer from
        // getenv may not outlive a change to the variable.
        m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvGuard()
    {
        // Undone from last to first, because a name set twice has two entries and only the first
        // holds the original. After XDG_DATA_HOME is set to "/xdg/data/" and then to
        // "relative/is/ignored", the loop puts back "/xdg/data/" and then the value from before
        // the test.
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

} // namespace

TEST(DataPaths, FoldersFollowTheEnvironment)
{
    EnvGuard env;
    // Cleared first, since a value left in the developer's shell could decide the results below.
    env.Set("KP_DATA_HOME", nullptr);
    // The trailing slash checks that the joined path gets one separator, not two.
    env.Set("XDG_DATA_HOME", "/xdg/data/");
    EXPECT_EQ(GetUserDataFolder(), "/xdg/data/KovraPlanetarium");
    env.Set("XDG_DATA_HOME", "relative/is/ignored");
    env.Set("HOME", "/home/someone");
    EXPECT_EQ(GetUserDataFolder(), "/home/someone/.local/share/KovraPlanetarium");
    env.Set("KP_DATA_HOME", "/tmp/kp_override/");
    EXPECT_EQ(GetUserDataFolder(), "/tmp/kp_override");

    env.Set("KP_PROGRAM_DATA", "/opt/kp/data");
    EXPECT_EQ(GetProgramDataPath("image.dat"), "/opt/kp/data/image.dat");
    env.Set("KP_PROGRAM_DATA", nullptr);
    const CString exe = GetExecutableFolder();
    const CString folder = GetProgramDataFolder();
    // Without the override two layouts are accepted: a data folder beside the executable, or a
    // share folder one level up.
    EXPECT_TRUE(folder == exe + "/data" || folder == exe + "/../share/kovraplanetarium") << folder;
}

TEST(DataPaths, FoldersNamedAtTheStartStayWhateverHomeBecomesAfter)
{
    // The print dialog changes HOME for a moment on the window's thread while other threads read
    // settings: the folders named at the start are the ones used.
    EnvGuard env;
    // With these unset, HOME alone decides the paths checked below.
    for (const char* name : {"KP_CONFIG_HOME", "KP_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"})
        env.Set(name, nullptr);
    env.Set("HOME", "/home/someone");
    NameProgramFolders();
    env.Set("HOME", "/proc/self/fd/-1");
    // This was unset when the folders were named, so a getter that looked at the environment again
    // would return /elsewhere and fail.
    env.Set("XDG_STATE_HOME", "/elsewhere");
    EXPECT_EQ(CProfileStore::DefaultFilePath(), "/home/someone/.config/KovraSoftware/KovraPlanetarium.ini");
    EXPECT_EQ(GetUserDataFolder(), "/home/someone/.local/share/KovraPlanetarium");
    EXPECT_EQ(GetStateFolder(), "/home/someone/.local/state/kovraplanetarium");
    EXPECT_EQ(GetHomeFolder(), "/home/someone");
    // Has to come before the next check: only once the names are dropped does the XDG_STATE_HOME
    // set above count.
    ForgetProgramFolders();
    EXPECT_EQ(GetStateFolder(), "/elsewhere/kovraplanetarium") << "tests that name none follow the environment";

    // HOME unset at the start is set then, once, to the user's home in the password database, so
    // that a later change only ever replaces a value.
    env.Set("HOME", nullptr);
    const passwd* pw = ::getpwuid(::getuid());
    ASSERT_TRUE(pw != nullptr && pw->pw_dir != nullptr);
    // Copied at once, as a later password database call may overwrite the storage pw points to.
    const std::string home = pw->pw_dir;
    NameProgramFolders();
    // Forgetting drops the named folders but not the HOME that naming has set, which is what the
    // checks below read.
    ForgetProgramFolders();
    ASSERT_NE(std::getenv("HOME"), nullptr);
    EXPECT_EQ(std::string(std::getenv("HOME")), home);
}

// A HOME, XDG_* or KP_* value that is not an absolute path would name a folder in whatever folder
// the program starts in, or at the root of the file system: it is ignored, and the password
// database's home used. With no home at all the settings last for the run and nothing is made.
TEST(DataPaths, AHomeThatIsNotAbsoluteIsIgnoredAndNoneMakesNothing)
{
    // A writable array, because mkdtemp replaces the X characters in place.
    char pattern[] = "/tmp/kp_paths_XXXXXX";
    const std::string root = mkdtemp(pattern);
    const std::string pw = root + "/pw";
    const std::string working = root + "/working";
    std::filesystem::create_directory(working);
    // Restores the process-wide state when the test is left, by an exception too. It has to be
    // built before the working folder changes, since its member records the current folder at
    // construction.
    struct Restore {
        std::filesystem::path working = std::filesystem::current_path();
        ~Restore()
        {
            ForgetProgramFolders();
            DataPathsTestSeam::SetPasswordHome(std::nullopt);
            std::filesystem::current_path(working);
        }
    } restore;
    // Relative paths now resolve inside an empty folder, so anything made from one by mistake
    // shows up as an entry there.
    std::filesystem::current_path(working);
    // What a wrong path would make at the root; those there already cannot be told from ours.
    std::vector<std::string> rootNames;
    for (const char* name : {"/KovraSoftware", "/KovraPlanetarium"})
        if (!std::filesystem::exists(name))
            rootNames.emplace_back(name);
    const char* const kRelative = "relative";
    struct Case {
        const char* name;
        std::optional<std::string> home; // HOME, nullopt: unset
        std::string password;            // the password database's home ("" none)
        const char* others;              // every XDG_* and KP_*_HOME, nullptr: unset
        // Empty means that no usable home exists, and then every folder is expected to be empty
        // too.
        std::string expectedHome;
    };
    // In the first row HOME is "x", which is not absolute, so the home becomes pw and the settings
    // folder pw + "/.config/KovraSoftware".
    const Case cases[] = {
        {"HOME relative", "x", pw, nullptr, pw},
        {"HOME from the working folder", "./x", pw, nullptr, pw},
        {"HOME with a tilde", "~x", pw, nullptr, pw},
        {"HOME empty", "", pw, nullptr, pw},
        {"HOME unset", std::nullopt, pw, nullptr, pw},
        {"the others relative too", "x", pw, kRelative, pw},
        {"an absolute HOME wins", root + "/set", pw, kRelative, root + "/set"},
        {"HOME unset, no home in the database", std::nullopt, "", nullptr, ""},
        {"HOME relative, no home in the database", "x", "", kRelative, ""},
        {"HOME empty, a relative home in the database", "", kRelative, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so the environment is back to its original state before the
        // next one starts.
        EnvGuard env;
        env.Set("HOME", c.home ? c.home->c_str() : nullptr);
        for (const char* name :
             {"KP_CONFIG_HOME", "KP_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
            env.Set(name, c.others);
        DataPathsTestSeam::SetPasswordHome(c.password);
        const std::string& home = c.expectedHome;
        // An empty home gives an empty path, not the leaf alone, which would be
        // "/.config/KovraSoftware" at the root of the file system.
        const auto under = [&home](const char* leaf) { return home.empty() ? home : home + leaf; };
        const auto expectFolders = [&] {
            EXPECT_EQ(GetHomeFolder(), home);
            EXPECT_EQ(GetSettingsFolder(), under("/.config/KovraSoftware"));
            EXPECT_EQ(GetUserDataFolder(), under("/.local/share/KovraPlanetarium"));
            EXPECT_EQ(GetStateFolder(), under("/.local/state/kovraplanetarium"));
            EXPECT_EQ(GetOldCacheFolder(), under("/.cache/kovraplanetarium"));
            // GetUserDataPath also makes the folder it names, so with no home this call would
            // leave a trace if it used a wrong path.
            EXPECT_EQ(GetUserDataPath("locdata.dat"), under("/.local/share/KovraPlanetarium/locdata.dat"));
        };
        {
            SCOPED_TRACE("as the environment stands");
            expectFolders();
        }
        // The same expectations run on both sides of this call: read straight from the environment
        // first, then from the fixed names.
        NameProgramFolders();
        {
            SCOPED_TRACE("as named at the start");
            expectFolders();
        }
        // What the toolkit's dialogs and the programs started take for the home.
        if (!home.empty()) {
            EXPECT_EQ(std::string(std::getenv("HOME")), home);
        }

        CProfileStore store;
        EXPECT_EQ(store.GetFilePath(), under("/.config/KovraSoftware/KovraPlanetarium.ini"));
        // Has to succeed even without a home: the path is then empty, and the value is read back
        // from the store with no write left pending.
        EXPECT_TRUE(store.WriteProfileString("Config", "Case", c.name));
        EXPECT_EQ(store.GetProfileString("Config", "Case"), CString(c.name)) << "the run's settings were lost";
        EXPECT_FALSE(store.HasPendingWrites());
        if (!home.empty()) {
            EXPECT_TRUE(std::filesystem::exists(home + "/.config/KovraSoftware/KovraPlanetarium.ini"));
        }
        // Without this the next case would be checked against the folders named for this one.
        ForgetProgramFolders();
        EXPECT_TRUE(std::filesystem::is_empty(working)) << "made in the working folder";
        for (const std::string& name : rootNames) {
            EXPECT_FALSE(std::filesystem::exists(name)) << "made at the root: " << name;
            if (std::filesystem::exists(name)) {
                std::error_code ec;
                std::filesystem::remove_all(name, ec); // ours: it was not there before
            }
        }
        // Clears what a failed case left behind, so that the cases after it do not fail for the
        // same reason.
        for (const auto& entry : std::filesystem::directory_iterator(working))
            std::filesystem::remove_all(entry.path());
        // Both possible homes go, or a settings file from this case could satisfy the existence
        // check of a later one.
        std::filesystem::remove_all(pw);
        std::filesystem::remove_all(root + "/set");
    }
    // Leaves the scratch folder before it is deleted. restore.working is the folder the process
    // started in, not the local variable of the same name.
    std::filesystem::current_path(restore.working);
    std::filesystem::remove_all(root);
}

TEST(DataPaths, AtomicWriteCreatesFoldersAndReplaces)
{
    char pattern[] = "/tmp/kp_paths_XXXXXX";
    const std::string root = mkdtemp(pattern);
    const std::string target = root + "/a/b/locdata.dat";
    // The length is passed explicitly because the first byte is zero, where a plain C string would
    // end.
    const std::string bytes("\x00\x01binary\xFF", 9);
    // Neither a nor b exists yet, so this write has to make both; the next one replaces an
    // existing file.
    ASSERT_TRUE(WriteFileAtomically(target.c_str(), bytes));
    ASSERT_TRUE(WriteFileAtomically(target.c_str(), std::string_view("second")));
    std::ifstream in(target, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), "second");
    // One entry means that the target is there and no temporary file was left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root + "/a/b"), std::filesystem::directory_iterator()),
              1);
    // Here a regular file stands where a parent folder is needed, so the folder cannot be made and
    // the write has to fail.
    EXPECT_FALSE(WriteFileAtomically((root + "/a/b/locdata.dat/inside").c_str(), std::string_view("x")));
    EXPECT_FALSE(WriteFileAtomically("", std::string_view("x")));

    EnvGuard env;
    env.Set("KP_DATA_HOME", (root + "/user").c_str());
    EXPECT_EQ(GetUserDataPath("staded.dat"), root + "/user/staded.dat");
    EXPECT_TRUE(std::filesystem::is_directory(root + "/user"));
    std::filesystem::remove_all(root);
}

TEST(DataPaths, AtomicWriteRemovesOnlyTheOrphansOfThisMachine)
{
    char pattern[] = "/tmp/kp_paths_XXXXXX";
    const std::string root = mkdtemp(pattern);
    // Gives a process number that no longer runs. The child leaves by _exit so that it does not
    // flush the parent's copied buffers, and it is waited for because a zombie would still count
    // as an existing process.
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    // One byte is kept back and the array is zeroed, so the name stays terminated even if it is
    // cut off.
    char hostName[256] = {};
    ASSERT_EQ(::gethostname(hostName, sizeof hostName - 1), 0);
    const std::string host = hostName;
    const std::string mine = std::to_string(::getpid());
    const std::string dead = std::to_string(gone);
    struct Case {
        std::string name;
        bool bOld; // untouched for an hour
        bool bRemoved;
        const char* why;
    };
    // A name is the target, ".tmp.", the machine, the process and a number. With host "box" and
    // dead process 4242 the first is "staded.dat.tmp.box.4242.3"; each other row differs from it
    // in one respect that has to save the file.
    const Case cases[] = {
        {"staded.dat.tmp." + host + "." + dead + ".3", true, true, "this machine's, its process gone"},
        {"staded.dat.tmp." + host + "." + dead + ".4", false, false, "recent: a writer in another namespace"},
        {"staded.dat.tmp." + host + "." + mine + ".7", true, false, "a writer of this process may be at work"},
        {"staded.dat.tmp." + host + ".1.2", true, false, "a process that lives (init)"},
        {"staded.dat.tmp.other-" + host + "." + dead + ".3", true, false, "another machine's"},
        {"staded.dat.tmp." + dead + ".3", true, false, "no machine named"},
        {"staded.dat.tmp." + host + "." + dead, true, false, "not a name of ours"},
        {"staded.dat.tmp." + host + "." + dead + ".x", true, false, "not a name of ours"},
        {"locdata.dat.tmp." + host + "." + dead + ".1", true, false, "another file's: its own writer cleans up"},
    };
    const auto hourAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    for (const Case& c : cases) {
        // The temporary stream closes at the end of this statement, so its flush cannot renew the
        // time set next.
        std::ofstream(root + "/" + c.name) << "x";
        if (c.bOld)
            std::filesystem::last_write_time(root + "/" + c.name, hourAgo);
    }
    // Writing staded.dat is what sets off the clean-up, so the leftovers have to be in place and
    // aged by now.
    ASSERT_TRUE(WriteFileAtomically((root + "/staded.dat").c_str(), std::string_view("new")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(std::filesystem::exists(root + "/" + c.name), !c.bRemoved) << c.name;
    }
    std::set<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(root))
        left.insert(entry.path().filename().string());
    // Nine files were made, one is removed and the target is added, which gives nine again.
    EXPECT_EQ(left.size(), std::size(cases)); // the target in, one orphan out, no temporary file of ours
    EXPECT_EQ(left.count("staded.dat"), 1u);
    std::filesystem::remove_all(root);
}

TEST(DataPaths, ReadingNeverWaitsAndRefusesWhatIsNotARegularFile)
{
    char pattern[] = "/tmp/kp_paths_XXXXXX";
    const std::string root = mkdtemp(pattern);
    std::ofstream(root + "/plain") << "bytes";
    std::ofstream(root + "/empty");
    ASSERT_EQ(::mkfifo((root + "/fifo").c_str(), 0600), 0);
    std::filesystem::create_directory(root + "/folder");
    // A file the kernel fails to read: its first page is never mapped.
    std::filesystem::create_symlink("/proc/self/mem", root + "/read-error");
    struct Case {
        std::string path;
        // The limit is inclusive: the five bytes of "plain" are read with 5 and refused with EFBIG
        // at 4.
        std::size_t nMax;
        bool bRead;
        int error;
        const char* content;
    };
    const Case cases[] = {
        {root + "/plain", 5, true, 0, "bytes"},    {root + "/empty", 5, true, 0, ""},
        {root + "/plain", 4, false, EFBIG, ""},    {root + "/missing", 5, false, ENOENT, ""},
        {root + "/fifo", 5, false, EINVAL, ""}, // never blocks, as a plain open would without a writer
        {root + "/folder", 5, false, EISDIR, ""},  {"/dev/zero", 5, false, EINVAL, ""},
        {root + "/read-error", 5, false, EIO, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " up to " + std::to_string(c.nMax));
        // Starts with old text to show that success replaces it and failure clears it. errno is
        // zeroed for a like reason: a stale code must not pass for the expected one.
        std::string out = "old";
        std::string why;
        errno = 0;
        EXPECT_EQ(ReadRegularFile(c.path.c_str(), c.nMax, out, &why), c.bRead ? TRUE : FALSE);
        EXPECT_EQ(out, c.content);
        if (!c.bRead) {
            EXPECT_EQ(errno, c.error);
            EXPECT_FALSE(why.empty());
        }
    }
    // A data file says why it was refused; a missing one is no news.
    for (const char* name : {"/fifo", "/missing"}) {
        SCOPED_TRACE(name);
        std::string out;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(ReadDataFile((root + name).c_str(), 5, out));
        const std::string said = testing::internal::GetCapturedStderr();
        // Both sides are true for the missing file, which is silent, and false for the fifo, which
        // has to give a message.
        EXPECT_EQ(said.empty(), std::string(name) == "/missing") << said;
        if (!said.empty()) {
            EXPECT_NE(said.find(root + name + ": it is not a regular file"), std::string::npos) << said;
        }
    }
    std::filesystem::remove_all(root);
}

TEST(DataPaths, AtomicWriteMakesAPrivateFileWhateverItReplaces)
{
    char pattern[] = "/tmp/kp_paths_XXXXXX";
    const std::string root = mkdtemp(pattern);
    const std::string shared = root + "/shared";
    // The mode is set by chmod afterwards, because the umask may trim the one the stream creates
    // the file with.
    std::ofstream(shared) << "shared";
    ::chmod(shared.c_str(), 0666);
    const std::string byLink = root + "/by-link";
    std::filesystem::create_symlink(shared, byLink);
    const std::string open = root + "/open";
    std::ofstream(open) << "open";
    ::chmod(open.c_str(), 0666);
    for (const std::string& target : {open, byLink}) {
        SCOPED_TRACE(target);
        ASSERT_TRUE(WriteFileAtomically(target.c_str(), std::string_view("new")));
        // lstat looks at the name itself; stat would follow a link that was still there and report
        // its target as a regular file.
        struct stat st {};
        ASSERT_EQ(::lstat(target.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        // The mask takes in the setuid, setgid and sticky bits, so the mode has to be exactly
        // owner read and write.
        EXPECT_EQ(st.st_mode & 07777, 0600u);
    }
    // The link's target is left as it was: the link is replaced, not followed.
    std::string content;
    ASSERT_TRUE(ReadRegularFile(shared.c_str(), 100, content));
    EXPECT_EQ(content, "shared");
    std::filesystem::remove_all(root);
}
