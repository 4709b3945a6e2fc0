#pragma once

// A small HTTP server on 127.0.0.1 (ephemeral port) for the online tests. It accepts one
// connection after another on its own thread, reads each request whole (head, then the body its
// Content-Length names, then the closing CR LF the maker's clients add), keeps the bytes, and plays
// the scripted reply: pieces of given sizes with pauses, then holds the connection open for a while
// or closes it. Built on plain POSIX sockets so that it does not share code with what it tests.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct ReplyStep {
    std::string bytes;
    std::size_t pieceSize = 0; // 0: all at once
    int pauseMs = 0;           // before this step
};

struct ReplyScript {
    std::vector<ReplyStep> steps;
    int holdOpenMs = 0;      // after the last step, before closing
    bool readRequest = true; // false: answer without reading (for send-side tests)
};

inline ReplyScript SimpleReply(const std::string& bytes, int holdOpenMs = 0)
{
    return ReplyScript{{ReplyStep{bytes, 0, 0}}, holdOpenMs, true};
}

// A reply that does not end while a test runs: a status line, then one byte of a header line each
// second for ten minutes, each well within a single receive's wait, so that only a stop or the
// exchange's deadline ends the exchange.
inline ReplyScript Trickling()
{
    ReplyScript script{{ReplyStep{"HTTP/1.1 200 OK\r\nX-Trickle: ", 0, 0}}, 0, true};
    for (int i = 0; i < 600; ++i)
        script.steps.push_back(ReplyStep{"x", 0, 1000});
    return script;
}

class CTestHttpServer {
public:
    CTestHttpServer()
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int one = 1;
        ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
        ::listen(m_listen, 8);
        socklen_t len = sizeof(addr);
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
        m_nPort = ntohs(addr.sin_port);
        m_thread = std::thread([this] { Run(); });
    }

    ~CTestHttpServer()
    {
        m_bStop = true;
        HoldReplies(false);
        m_thread.join();
        ::close(m_listen);
    }

    unsigned short Port() const { return m_nPort; }

    /// While held, every reply waits (its request read) until the hold ends: a test that must look
    /// at what happens before the server answers does not race the server's thread.
    void HoldReplies(bool bHold)
    {
        {
            std::lock_guard lock(m_holdMutex);
            m_bHeld = bHold;
        }
        m_holdEnded.notify_all();
    }

    /// The reply for every following connection.
    void Script(ReplyScript script)
    {
        std::lock_guard lock(m_mutex);
        m_script = std::move(script);
    }

    std::vector<std::string> Requests() const
    {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }

    std::string LastRequest() const
    {
        std::lock_guard lock(m_mutex);
        return m_requests.empty() ? std::string() : m_requests.back();
    }

    int Connections() const { return m_nConnections; }

    /// A port on 127.0.0.1 that refuses connections.
    static unsigned short ClosedPort()
    {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
        socklen_t len = sizeof(addr);
        ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
        ::close(s);
        return ntohs(addr.sin_port);
    }

private:
    void Run()
    {
        while (!m_bStop) {
            pollfd pfd{m_listen, POLLIN, 0};
            if (::poll(&pfd, 1, 50) <= 0)
                continue;
            const int c = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (c < 0)
                continue;
            ++m_nConnections;
            ReplyScript script;
            {
                std::lock_guard lock(m_mutex);
                script = m_script;
            }
            if (script.readRequest) {
                std::string request = ReadRequest(c);
                std::lock_guard lock(m_mutex);
                m_requests.push_back(std::move(request));
            }
            Play(c, script);
            ::close(c);
        }
    }

    bool Wait(int c, int ms)
    {
        pollfd pfd{c, POLLIN, 0};
        return ::poll(&pfd, 1, ms) > 0;
    }

    std::string ReadRequest(int c)
    {
        std::string data;
        char buf[4096];
        std::size_t headEnd = std::string::npos;
        std::size_t want = 0;
        for (;;) {
            if (headEnd != std::string::npos && data.size() >= want)
                break;
            if (!Wait(c, 3000))
                break;
            const ssize_t n = ::recv(c, buf, sizeof(buf), 0);
            if (n <= 0)
                break;
            data.append(buf, static_cast<std::size_t>(n));
            if (headEnd == std::string::npos) {
                headEnd = data.find("\r\n\r\n");
                if (headEnd != std::string::npos) {
                    std::size_t length = 0;
                    const std::size_t p = data.find("Content-Length: ");
                    if (p != std::string::npos && p < headEnd)
                        length = std::stoul(data.substr(p + 16)) + 2;
                    want = headEnd + 4 + length;
                }
            }
        }
        return data;
    }

    void Play(int c, const ReplyScript& script)
    {
        {
            std::unique_lock lock(m_holdMutex);
            m_holdEnded.wait(lock, [this] { return !m_bHeld; });
        }
        for (const ReplyStep& step : script.steps) {
            if (step.pauseMs > 0 && !PauseUnlessStopped(step.pauseMs))
                return;
            const std::size_t piece = step.pieceSize ? step.pieceSize : step.bytes.size();
            for (std::size_t i = 0; i < step.bytes.size(); i += piece) {
                const std::size_t n = std::min(piece, step.bytes.size() - i);
                if (::send(c, step.bytes.data() + i, n, MSG_NOSIGNAL) < 0)
                    return;
            }
        }
        PauseUnlessStopped(script.holdOpenMs);
    }

    // Waits the given time, or less when the server ends meanwhile (then FALSE): a long script
    // never keeps a finished test waiting.
    bool PauseUnlessStopped(int ms)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!m_bStop && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min(10, ms)));
        return !m_bStop;
    }

    int m_listen = -1;
    unsigned short m_nPort = 0;
    std::atomic<bool> m_bStop{false};
    std::atomic<int> m_nConnections{0};
    mutable std::mutex m_mutex;
    std::mutex m_holdMutex;
    std::condition_variable m_holdEnded;
    bool m_bHeld = false;
    ReplyScript m_script;
    std::vector<std::string> m_requests;
    std::thread m_thread;
};
