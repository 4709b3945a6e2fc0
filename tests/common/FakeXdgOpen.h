#pragma once

// A stand-in for the desktop's opener: an "xdg-open" script first on PATH, in a folder of its own,
// that notes how many arguments it got and the first, waits until the test lets it end, and exits
// with the status the test chose. No browser or mail program ever starts.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <thread>
#include <vector>

class CFakeXdgOpen {
public:
    CFakeXdgOpen()
    {
        char szTemplate[] = "/tmp/kp_fake_opener_XXXXXX";
        if (mkdtemp(szTemplate) == nullptr) {
            ADD_FAILURE() << "no folder for the fake opener";
            return;
        }
        m_folder = szTemplate;
        const std::string dir = m_folder.string();
        {
            std::ofstream script(m_folder / "xdg-open");
            // The status is taken before the run is noted, so that a run the test has seen ends
            // as chosen before; it also ends when its folder goes, so that none outlives the test.
            script << "#!/bin/sh\n"
                   << "status=$(cat '" << dir << "/status')\n"
                   << "printf '%s|%s\\n' \"$#\" \"$1\" >>'" << dir << "/calls'\n"
                   << "while [ ! -e '" << dir << "/go' ] && [ -d '" << dir << "' ]; do sleep 0.01; done\n"
                   << "exit \"$status\"\n";
        }
        ::chmod((m_folder / "xdg-open").c_str(), 0755);
        const char* pszPath = std::getenv("PATH");
        m_bHadPath = pszPath != nullptr;
        m_strPath = m_bHadPath ? pszPath : "";
        ::setenv("PATH", (dir + ":" + (m_bHadPath ? m_strPath : std::string("/usr/bin:/bin"))).c_str(), 1);
        Hold(0);
    }

    ~CFakeXdgOpen()
    {
        if (m_bHadPath)
            ::setenv("PATH", m_strPath.c_str(), 1);
        else
            ::unsetenv("PATH");
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }

    CFakeXdgOpen(const CFakeXdgOpen&) = delete;
    CFakeXdgOpen& operator=(const CFakeXdgOpen&) = delete;

    /// The runs started from now on wait for Release, then exit with the status.
    void Hold(int nStatus)
    {
        std::error_code ec;
        std::filesystem::remove(m_folder / "go", ec);
        std::ofstream(m_folder / "status") << nStatus << "\n";
    }
    /// Lets the waiting runs end.
    void Release() { std::ofstream(m_folder / "go") << "\n"; }

    /// "<argument count>|<first argument>" of each run so far, in order.
    std::vector<std::string> Calls() const
    {
        std::ifstream in(m_folder / "calls");
        std::vector<std::string> calls;
        for (std::string line; std::getline(in, line);)
            calls.push_back(line);
        return calls;
    }
    /// Waits (at most 10 s) until n runs have started; TRUE when they have.
    bool WaitForCalls(std::size_t n) const
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (Calls().size() < n) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    /// How many runs given that argument are under way now (started by this process, not ended).
    std::size_t Running(const std::string& strArgument) const
    {
        const std::string script = (m_folder / "xdg-open").string();
        std::size_t n = 0;
        for (const auto& entry :
             std::filesystem::directory_iterator("/proc", std::filesystem::directory_options::skip_permission_denied)) {
            std::ifstream stat(entry.path() / "stat");
            std::string line;
            if (!std::getline(stat, line) || line.rfind(')') == std::string::npos)
                continue;
            // After the name's closing bracket: the state, then the parent's id.
            std::istringstream fields(line.substr(line.rfind(')') + 1));
            std::string state;
            long nParent = 0;
            if (!(fields >> state >> nParent) || nParent != ::getpid())
                continue;
            std::ifstream in(entry.path() / "cmdline", std::ios::binary);
            std::vector<std::string> args;
            for (std::string arg; std::getline(in, arg, '\0');)
                args.push_back(arg);
            // An ended run that is not yet reaped has no command line left.
            n += std::find(args.begin(), args.end(), script) != args.end() && args.back() == strArgument;
        }
        return n;
    }

private:
    std::filesystem::path m_folder;
    bool m_bHadPath = false;
    std::string m_strPath;
};
