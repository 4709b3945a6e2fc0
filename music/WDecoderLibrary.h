#pragma once

/// The MP3 decoder library, loaded at run time by name (Debian's libmpg123 by default), behind the
/// three-call contract the player relies on: prepare a state block for a new stream, decode a
/// piece of input into 16-bit PCM (or ask for more), release the state. A library that is missing
/// or lacks a function it needs is refused at Load; no call then reaches it.

#include <memory>

/// The decoder's working state for one stream, owned by the player and passed to every call.
struct WDecoderState {
    void* pHandle = nullptr;
};

class WDecoderLibrary {
public:
    static constexpr const char* kDefaultName = "libmpg123.so.0";

    /// Results of DecodeMP3.
    static constexpr int kDecodeError = -1;   ///< the decoder failed on the input
    static constexpr int kDecodeOutput = 0;   ///< output produced (maybe 0 bytes); call again without input
    static constexpr int kDecodeNeedMore = 1; ///< all output given; more input is needed

    enum class LoadResult { Loaded, NoLibrary, NoEntryPoints };

    WDecoderLibrary();
    ~WDecoderLibrary();
    WDecoderLibrary(const WDecoderLibrary&) = delete;
    WDecoderLibrary& operator=(const WDecoderLibrary&) = delete;

    /// Loads the library by name and looks up its functions. After NoEntryPoints the library stays
    /// loaded (IsLoaded is false, GetModule is not null) until Unload.
    LoadResult Load(const char* pszName = kDefaultName);
    /// Unloads the library; every state must have been released first.
    void Unload();
    /// True when the library and all its functions are there.
    bool IsLoaded() const;
    /// The loaded module, also when its functions were missing; null before Load.
    void* GetModule() const { return m_hModule; }

    /// Prepares the state for a new stream (releasing what it held). 0 on success, -1 on failure.
    int InitMP3(WDecoderState* pState) const;
    /// Releases what the state holds; harmless on a released state.
    int ExitMP3(WDecoderState* pState) const;
    /// Feeds nInSize bytes (none when pIn is null) and takes up to nOutCapacity bytes of
    /// interleaved 16-bit PCM into pOut; *pnDone is the count produced.
    int DecodeMP3(WDecoderState* pState, const unsigned char* pIn, int nInSize, unsigned char* pOut, int nOutCapacity,
                  int* pnDone) const;

private:
    struct Api;
    void* m_hModule = nullptr;
    std::unique_ptr<Api> m_pApi;
};
