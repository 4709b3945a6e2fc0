/*
 * Reads the language text in one pass, line by line, into a list of languages and a map from key
 * to translations. Declarations come first and fix each language's list position; after them, a
 * line in the language at position 0 opens an entry and lines in other languages add to it. Bad
 * lines are reported through Fail and skipped, so a parse that returns false can still leave
 * usable content. Lookups then go from a language id or tag to a position, and from key and
 * position to a text. Both Parse and Load replace all earlier content.
 */
#include "platform/l10n/CLanguageFile.h"

#include "platform/core/Windows1252.h"
#include "platform/sys/DataPaths.h"

#include <algorithm>
#include <charconv>

namespace {

std::string_view TrimBlanks(std::string_view s)
{
    const std::size_t first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

bool IsTag(std::string_view s)
{
    if (s.empty() || s.size() > 16)
        return false;
    for (char c : s) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
            return false;
    }
    return true;
}

// Resolves the escapes from left to right, so a doubled backslash followed by n gives one
// backslash and the letter n, not a line break. An unknown escape or a lone backslash at the end
// rejects the whole text.
std::optional<std::string> Unescape(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\') {
            out += s[i];
            continue;
        }
        if (++i == s.size())
            return std::nullopt;
        switch (s[i]) {
        case '\\': out += '\\'; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        default: return std::nullopt;
        }
    }
    return out;
}

} // namespace

// Keeps the first 100 reports and puts the closing notice in slot 101; at that size neither branch
// applies and later reports are dropped.
void CLanguageFile::Fail(int line, std::string message)
{
    if (m_errors.size() < kMaxErrors)
        m_errors.push_back({line, std::move(message)});
    else if (m_errors.size() == kMaxErrors)
        m_errors.push_back({line, "more malformed lines follow; they are not reported"});
}

bool CLanguageFile::Parse(std::string_view text)
{
    m_languages.clear();
    m_errors.clear();
    m_entries.clear();
    // Means that text was taken in, not that it was free of errors; only a failed read in Load
    // clears it.
    m_bLoaded = true;
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);

    // The entry that translation lines go to; nullptr before the first key or after a rejected one.
    Translations* current = nullptr;
    bool skipping = false;
    bool tooMany = false; // the declarations past the limit are refused with one report  // lines of a rejected entry
                          // are dropped without further reports
    int lineNo = 0;
    while (!text.empty()) {
        ++lineNo;
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may lack a line break; the rest of the text is then consumed, which ends
        // the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const std::string_view trimmed = TrimBlanks(line);
        if (trimmed.empty() || trimmed[0] == '#')
            continue;
        // Comes after the comment test, so comment lines may hold other encodings without a
        // report.
        if (!IsValidUtf8(line)) {
            Fail(lineNo, "the line is not valid UTF-8");
            continue;
        }
        // The blank after the word is what marks a declaration: "language: text" is still read as
        // a translation line for a tag named "language".
        if (trimmed.substr(0, 9) == "language " || trimmed.substr(0, 9) == "language\t") {
            // A rejected key line adds no entry, so it does not yet close the declarations.
            if (!m_entries.empty()) {
                Fail(lineNo, "languages must be declared before the first entry");
                continue;
            }
            // Counts accepted languages only; malformed or repeated declarations use up no place.
            if (m_languages.size() >= kMaxLanguages) {
                if (!tooMany)
                    Fail(lineNo, "more than " + std::to_string(kMaxLanguages) + " languages; the rest are ignored");
                tooMany = true;
                continue;
            }
            std::string_view rest = TrimBlanks(trimmed.substr(9));
            const std::size_t tagEnd = rest.find_first_of(" \t");
            const std::string_view tag = rest.substr(0, tagEnd);
            rest = tagEnd == std::string_view::npos ? std::string_view() : TrimBlanks(rest.substr(tagEnd));
            const std::size_t codeEnd = rest.find_first_of(" \t");
            std::string_view code = rest.substr(0, codeEnd);
            const std::string_view name = codeEnd == std::string_view::npos ? std::string_view()
                                                                            : TrimBlanks(rest.substr(codeEnd));
            // from_chars takes no "0x" prefix in base 16 and would stop at the x. Without it,
            // "0x0409" is read as 0409, which is 1033.
            if (code.substr(0, 2) == "0x" || code.substr(0, 2) == "0X")
                code.remove_prefix(2);
            unsigned value = 0;
            // The end pointer must reach the end of the code, or "0409z" would pass as 0409. A
            // number too large for unsigned is caught through ec.
            const auto [ptr, ec] = std::from_chars(code.data(), code.data() + code.size(), value, 16);
            if (!IsTag(tag)) {
                Fail(lineNo, "a language needs a tag of lower-case letters, digits, '-' or '_'");
            } else if (code.empty() || ec != std::errc() || ptr != code.data() + code.size() || value == 0 ||
                       value > 0xFFFF) {
                Fail(lineNo, "a language needs a hexadecimal language id from 0x0001 to 0xFFFF");
            } else if (name.empty()) {
                Fail(lineNo, "a language needs a display name");
            } else if (FindTag(tag) >= 0 || FindLanguage(static_cast<WORD>(value)) >= 0) {
                Fail(lineNo, "the language is declared twice");
            } else {
                m_languages.push_back({std::string(tag), static_cast<WORD>(value), std::string(name)});
            }
            continue;
        }

        const std::size_t colon = line.find(':');
        const std::string_view tag = colon == std::string_view::npos ? std::string_view()
                                                                     : TrimBlanks(line.substr(0, colon));
        const int language = IsTag(tag) ? FindTag(tag) : -1;
        // Refused tags are not remembered, so once the limit was passed any well-formed unknown
        // tag is skipped silently, even a misspelt one.
        if (language < 0 && tooMany && IsTag(tag)) {
            continue; // a translation into a refused language: already reported
        }
        if (language < 0) {
            Fail(lineNo, colon == std::string_view::npos || !IsTag(tag)
                             ? "expected 'tag: text' or a language declaration"
                             : "unknown language tag '" + std::string(tag) + "'");
            continue;
        }
        // Taken from the untrimmed line, so blanks at the end and all but the first space after
        // the colon belong to the text: two spaces before a word leave one.
        std::string_view raw = line.substr(colon + 1);
        if (!raw.empty() && raw[0] == ' ')
            raw.remove_prefix(1);
        auto value = Unescape(raw);
        if (!value) {
            Fail(lineNo, "unknown escape; use \\\\, \\n, \\t or \\r");
            // A key line that cannot be decoded still ends the previous entry; otherwise the
            // translations below it would be added to the wrong key.
            if (language == 0) {
                current = nullptr;
                skipping = true;
            }
            continue;
        }
        if (language == 0) {
            // Assume rejection first: only an accepted key sets current again, and the
            // translations under a rejected one are dropped without reports.
            current = nullptr;
            skipping = true;
            if (value->empty()) {
                Fail(lineNo, "an entry needs a non-empty key");
            } else if (m_entries.contains(*value)) {
                Fail(lineNo, "the key appears twice; the first entry holds");
            } else {
                // The pointer stays valid while later keys are added, because unordered_map does
                // not move its elements when it rehashes.
                current = &m_entries[*value];
                skipping = false;
            }
            continue;
        }
        if (!current) {
            if (!skipping)
                Fail(lineNo, "a translation needs a key line of the first language before it");
            continue;
        }
        const auto position = static_cast<std::size_t>(language);
        // The first translation into a language holds. A linear search is enough, as an entry has
        // at most 30 translations, one for each language but the key language.
        if (std::any_of(current->begin(), current->end(), [&](const auto& t) { return t.first == position; }))
            Fail(lineNo, "a second translation into the same language");
        else if (value->empty())
            Fail(lineNo, "an empty translation");
        else
            current->emplace_back(position, std::move(*value));
    }
    return m_errors.empty();
}

bool CLanguageFile::Load(const std::string& strPath)
{
    std::string text;
    std::string why;
    // Never waits on a FIFO, and a folder or a read error is a failed load, not an exception.
    if (!ReadRegularFile(strPath.c_str(), kMaxFileBytes, text, &why)) {
        m_languages.clear();
        m_entries.clear();
        m_errors = {{0, "cannot read the file: " + why}};
        m_bLoaded = false;
        return false;
    }
    return Parse(text);
}

int CLanguageFile::FindLanguage(WORD wLangId) const
{
    for (std::size_t i = 0; i < m_languages.size(); ++i) {
        if (m_languages[i].m_wLangId == wLangId)
            return static_cast<int>(i);
    }
    return -1;
}

int CLanguageFile::FindTag(std::string_view tag) const
{
    for (std::size_t i = 0; i < m_languages.size(); ++i) {
        if (m_languages[i].m_strTag == tag)
            return static_cast<int>(i);
    }
    return -1;
}

// The key must be given in its unescaped form, as the map stores it. Position 0 gives nullptr even
// for a known key, because the key language's text is the key itself and is not stored as a
// translation. The pointer is good until the next Parse or Load.
const std::string* CLanguageFile::Translate(const std::string& key, std::size_t nLanguage) const
{
    const auto it = m_entries.find(key);
    if (it == m_entries.end())
        return nullptr;
    for (const auto& [position, text] : it->second)
        if (position == nLanguage)
            return &text;
    return nullptr;
}
