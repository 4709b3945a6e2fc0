#pragma once

// Counts how often a settings file is replaced from construction on: each write first writes the
// new text to a temporary file "<name>.tmp.HOST.PID.N" beside it, whose closing inotify reports on
// the folder (the renames themselves all carry one name, which a kernel may fold into one event).

#include <string>
#include <string_view>

#include <sys/inotify.h>
#include <unistd.h>

class CSettingsReplacements {
public:
    explicit CSettingsReplacements(const std::string& strFile)
    {
        const std::size_t slash = strFile.rfind('/');
        m_strPrefix = strFile.substr(slash + 1) + ".tmp.";
        m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_fd >= 0)
            inotify_add_watch(m_fd, strFile.substr(0, slash).c_str(), IN_CLOSE_WRITE);
    }
    ~CSettingsReplacements()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    CSettingsReplacements(const CSettingsReplacements&) = delete;
    CSettingsReplacements& operator=(const CSettingsReplacements&) = delete;

    // The replacements so far (-1 when the folder cannot be watched).
    int Count()
    {
        if (m_fd < 0)
            return -1;
        alignas(inotify_event) char buffer[16384];
        for (;;) {
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n <= 0)
                return m_nCount;
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0 && std::string_view(event->name).starts_with(m_strPrefix))
                    ++m_nCount;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    std::string m_strPrefix;
    int m_fd = -1;
    int m_nCount = 0;
};
