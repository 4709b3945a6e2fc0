/*
 * Serves translated text from one process-wide state: a loaded language file and the list position
 * of the current language. LaInit fills that state and LaOnLangSelCmdRange moves the position; the
 * other calls read it, and all of them share one mutex. Position 0 is answered without a lookup,
 * so the keys themselves come back until a later position is chosen. The position must stay inside
 * the list whenever the list is not empty, as the current-language calls index with it directly.
 */
#include "platform/l10n/LaRuntime.h"

#include "platform/l10n/CLanguageFile.h"
#include "platform/sys/DataPaths.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <string_view>

namespace {

constexpr WORD kEnglish = 0x0409;

// The runtime's one state, standing for the runtime library's own.
struct Runtime {
    std::mutex mutex;
    CLanguageFile file;
    int current = 0;
    WORD requested = 0;
};

Runtime& TheRuntime()
{
    static Runtime runtime;
    return runtime;
}

// The two-letter language of the environment's locale ("de" from "de_DE.UTF-8"), or empty.
std::string EnvironmentLanguage()
{
    // The first variable that is set and not empty decides, even when it yields nothing: LC_ALL as
    // "C.UTF-8" is cut to "C" and gives an empty result without a look at LANG.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value)
            continue;
        std::string tag(value);
        tag = tag.substr(0, tag.find_first_of("_.@"));
        if (tag == "C" || tag == "POSIX")
            return {};
        return tag;
    }
    return {};
}

// The translation of a key into the current language, or nullptr; the caller holds the lock.
const std::string* Lookup(const Runtime& rt, const std::string& key)
{
    return rt.current > 0 ? rt.file.Translate(key, static_cast<std::size_t>(rt.current)) : nullptr;
}

} // namespace

BOOL LaInit(LPCTSTR lpszFileName, LPCTSTR /*lpszKey*/, WORD wLangId, int, int)
{
    const std::string name = lpszFileName ? lpszFileName : "";
    const std::string path = name.find('/') != std::string::npos ? name : GetProgramDataPath(name.c_str()).Str();

    Runtime& rt = TheRuntime();
    std::lock_guard lock(rt.mutex);
    rt.requested = wLangId;
    // Reset before loading, so that the early return after a failed load leaves lookups answering
    // with the keys.
    rt.current = 0;
    rt.file.Load(path);
    for (const LanguageFileError& e : rt.file.Errors())
        std::fprintf(stderr, "%s:%d: %s\n", path.c_str(), e.m_nLine, e.m_strMessage.c_str());
    if (!rt.file.IsLoaded())
        return FALSE;

    // An index of -1 stands for no match: id 0 skips the search by id and goes straight to the
    // environment's tag, and a second miss ends at position 0.
    int index = wLangId != 0 ? rt.file.FindLanguage(wLangId) : -1;
    if (index < 0)
        index = rt.file.FindTag(EnvironmentLanguage());
    rt.current = index < 0 ? 0 : index;
    return TRUE;
}

CString LaGetStr(LPCTSTR lpszEnglish)
{
    if (!lpszEnglish)
        return CString();
    Runtime& rt = TheRuntime();
    std::lock_guard lock(rt.mutex);
    const std::string* text = Lookup(rt, lpszEnglish);
    // The result is built while the lock is still held, so a reload on another thread cannot
    // change the text during the copy.
    return CString(text ? *text : std::string(lpszEnglish));
}

CString LaGetResStr(LPCTSTR lpszText)
{
    if (!lpszText)
        return CString();
    const std::string_view text(lpszText);
    std::string out;
    Runtime& rt = TheRuntime();
    std::lock_guard lock(rt.mutex);
    for (std::size_t start = 0;;) {
        // The last piece has no separator, so the end is capped at the text's size: "a\nb" gives
        // the ranges 0-1 and 2-3. A trailing separator gives one more, empty piece and so
        // survives.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string piece(text.substr(start, end - start));
        const std::string* translated = Lookup(rt, piece);
        out += translated ? *translated : piece;
        if (end == text.size())
            return CString(out);
        out += '\n';
        start = end + 1;
    }
}

int LaGetLangCount()
{
    Runtime& rt = TheRuntime();
    std::lock_guard lock(rt.mutex);
    return static_cast<int>(rt.file.Languages().size());
}

WORD LaGetLang(int nIndex)
{
    Runtime& rt = TheRuntime();
    std::lock_guard lock(rt.mutex);
    const auto& languages = rt.file.Languages();
    return nIndex >= 0 && static_cast<std::size_t>(nIndex) < languages.size()
               ? languages[static_cast<std::size_t>(nIndex)].m_wLangId
               : WORD{0};
}

CString LaGetLangName(int nIndex, int)
{
    Runtime& rt = TheRuntime();
    std::lock_guard lock(rt.mutex);
    const auto& languages = rt.file.Languages();
    return nIndex >= 0 && static_cast<std::size_t>(nIndex) < languages.size()
               ? CString(languages[static_cast<std::size_t>(nIndex)].m_strName)
               : CString();
}

WORD LaGetCurrentLang()
{
    Runtime& rt = TheRuntime();
    std::lock_guard lock(rt.mutex);
    const auto& languages = rt.file.Languages();
    // Even position 0 has no element in an empty list, so this test must come before the indexing.
    if (languages.empty())
        return rt.requested != 0 ? rt.requested : kEnglish;
    return languages[static_cast<std::size_t>(rt.current)].m_wLangId;
}

CString LaGetCurrentLangTag()
{
    Runtime& rt = TheRuntime();
    std::lock_guard lock(rt.mutex);
    const auto& languages = rt.file.Languages();
    return languages.empty() ? CString() : CString(languages[static_cast<std::size_t>(rt.current)].m_strTag);
}

void LaOnLangSelCmdRange(UINT nIndex)
{
    Runtime& rt = TheRuntime();
    std::lock_guard lock(rt.mutex);
    // The index is unsigned, so this one comparison covers the whole valid range.
    if (nIndex < rt.file.Languages().size())
        rt.current = static_cast<int>(nIndex);
}
