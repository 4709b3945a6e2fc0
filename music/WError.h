#pragma once

/// The last-error text that the music classes keep instead of throwing: a buffer of 1024
/// characters, empty until the first error; a longer text is cut to its first 1023 characters.

#include <memory>

class WError {
public:
    WError();
    ~WError();
    WError(const WError&) = delete;
    WError& operator=(const WError&) = delete;

    /// Stores the text (null stores an empty text).
    void SetError(const char* pszError);
    /// The last text stored; never null.
    const char* GetError() const;

    static constexpr int kErrorSize = 1024;

private:
    std::unique_ptr<char[]> m_pszError;
};
