#pragma once

/// A file descriptor closed with its owner: one holder for every layer. Move-only; -1 holds none.

#include <utility>

class CFileDescriptor {
public:
    CFileDescriptor() = default;
    explicit CFileDescriptor(int fd) : m_fd(fd) {}
    ~CFileDescriptor() { Reset(); }
    CFileDescriptor(const CFileDescriptor&) = delete;
    CFileDescriptor& operator=(const CFileDescriptor&) = delete;
    CFileDescriptor(CFileDescriptor&& other) noexcept : m_fd(other.Release()) {}
    CFileDescriptor& operator=(CFileDescriptor&& other) noexcept
    {
        if (this != &other)
            Reset(other.Release());
        return *this;
    }

    int Get() const { return m_fd; }
    bool Valid() const { return m_fd >= 0; }
    /// Gives the descriptor up without closing it.
    int Release() { return std::exchange(m_fd, -1); }
    /// Closes what is held and holds fd instead.
    void Reset(int fd = -1);

private:
    int m_fd = -1;
};
