/*
 * Binds libmpg123 at run time and drives one decoder handle for each stream through a table of
 * function pointers. Load publishes that table only when every lookup and the library's
 * initialisation have succeeded, and the stream calls test it before they enter the library. A
 * stream runs through InitMP3, then DecodeMP3 with input followed by calls without input until
 * more is wanted, then ExitMP3. The handle lives in the caller's state block but can be destroyed
 * only while the table exists.
 */
#include "music/WDecoderLibrary.h"

#include <mpg123.h>

#include <mutex>

#include "platform/sys/DynamicLibrary.h"

// The library's functions, by the names it exports. Only the declarations of the library's own
// header are used; nothing links against it.
struct WDecoderLibrary::Api {
    // decltype does not evaluate its operand, so naming the function creates no link-time
    // reference, while the pointer type follows the header's signature.
    decltype(&mpg123_init) init = nullptr;
    decltype(&mpg123_new) create = nullptr;
    decltype(&mpg123_delete) destroy = nullptr;
    decltype(&mpg123_open_feed) openFeed = nullptr;
    decltype(&mpg123_decode) decode = nullptr;
    decltype(&mpg123_param) param = nullptr;
    decltype(&mpg123_format_none) formatNone = nullptr;
    decltype(&mpg123_format) format = nullptr;
    decltype(&mpg123_rates) rates = nullptr;
};

namespace {

template <typename F>
bool Resolve(void* hModule, const char* pszName, F& fn)
{
    // The cast is unchecked: a name paired with the wrong member would compile and fail only when
    // called.
    fn = reinterpret_cast<F>(GetProcAddress(hModule, pszName));
    return fn != nullptr;
}

mpg123_handle* Handle(const WDecoderState* pState) { return static_cast<mpg123_handle*>(pState->pHandle); }

} // namespace

WDecoderLibrary::WDecoderLibrary() = default;

WDecoderLibrary::~WDecoderLibrary() { Unload(); }

WDecoderLibrary::LoadResult WDecoderLibrary::Load(const char* pszName)
{
    // Drops an earlier library first, so that a repeated Load does not lose its module handle.
    Unload();
    m_hModule = pszName ? LoadLibrary(pszName) : nullptr;
    if (!m_hModule)
        return LoadResult::NoLibrary;
    auto api = std::make_unique<Api>();
    // The chain stops at the first missing function. The table is still local then, so m_pApi
    // stays null.
    const bool bAll = Resolve(m_hModule, "mpg123_init", api->init) && Resolve(m_hModule, "mpg123_new", api->create) &&
                      Resolve(m_hModule, "mpg123_delete", api->destroy) &&
                      Resolve(m_hModule, "mpg123_open_feed", api->openFeed) &&
                      Resolve(m_hModule, "mpg123_decode", api->decode) &&
                      Resolve(m_hModule, "mpg123_param", api->param) &&
                      Resolve(m_hModule, "mpg123_format_none", api->formatNone) &&
                      Resolve(m_hModule, "mpg123_format", api->format) &&
                      Resolve(m_hModule, "mpg123_rates", api->rates);
    if (!bAll)
        return LoadResult::NoEntryPoints;
    // Older versions of the library want one process-wide initialisation before any handle.
    static std::mutex initMutex;
    {
        std::lock_guard lock(initMutex);
        if (api->init() != MPG123_OK)
            return LoadResult::NoEntryPoints;
    }
    m_pApi = std::move(api);
    return LoadResult::Loaded;
}

void WDecoderLibrary::Unload()
{
    // The table goes before the module, so that no pointer into unloaded code remains.
    m_pApi.reset();
    if (m_hModule)
        FreeLibrary(m_hModule);
    m_hModule = nullptr;
}

bool WDecoderLibrary::IsLoaded() const { return m_pApi != nullptr; }

int WDecoderLibrary::InitMP3(WDecoderState* pState) const
{
    if (!m_pApi || !pState)
        return -1;
    ExitMP3(pState);
    int err = MPG123_OK;
    mpg123_handle* mh = m_pApi->create(nullptr, &err);
    if (!mh)
        return -1;
    // 16-bit signed output at the stream's own rate and channel count, and no messages on stderr.
    m_pApi->param(mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    // Clears the output formats the library accepts by default; the loop then allows each
    // supported rate with 16-bit samples only, so the decoder cannot choose another encoding.
    m_pApi->formatNone(mh);
    const long* pRates = nullptr;
    size_t nRates = 0;
    m_pApi->rates(&pRates, &nRates);
    for (size_t i = 0; i < nRates; ++i)
        m_pApi->format(mh, pRates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    // Feed mode takes the input from DecodeMP3 calls instead of a file. On failure the handle is
    // destroyed here, as the state does not hold it yet.
    if (m_pApi->openFeed(mh) != MPG123_OK) {
        m_pApi->destroy(mh);
        return -1;
    }
    pState->pHandle = mh;
    return 0;
}

int WDecoderLibrary::ExitMP3(WDecoderState* pState) const
{
    if (!pState || !pState->pHandle)
        return 0;
    if (m_pApi)
        m_pApi->destroy(Handle(pState));
    pState->pHandle = nullptr;
    return 0;
}

int WDecoderLibrary::DecodeMP3(WDecoderState* pState, const unsigned char* pIn, int nInSize, unsigned char* pOut,
                               int nOutCapacity, int* pnDone) const
{
    if (pnDone)
        *pnDone = 0;
    if (!m_pApi || !pState || !pState->pHandle || !pnDone || nInSize < 0 || nOutCapacity < 0 ||
        (nOutCapacity > 0 && !pOut))
        return kDecodeError;
    size_t nDone = 0;
    // A null pIn forces the input size to 0 whatever nInSize says; such a call only drains output
    // already pending.
    const int result = m_pApi->decode(Handle(pState), pIn, pIn ? static_cast<size_t>(nInSize) : 0, pOut,
                                      static_cast<size_t>(nOutCapacity), &nDone);
    *pnDone = static_cast<int>(nDone);
    switch (result) {
    case MPG123_OK:
    // A format notice may come with 0 bytes and still counts as output, so that the caller asks
    // again.
    case MPG123_NEW_FORMAT: return kDecodeOutput;
    case MPG123_NEED_MORE:
    // Bytes delivered together with a request for input are reported as output first; the next
    // call without input then yields 0 bytes and kDecodeNeedMore.
    case MPG123_DONE: return nDone > 0 ? kDecodeOutput : kDecodeNeedMore;
    default: return kDecodeError;
    }
}
