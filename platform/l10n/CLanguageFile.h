#pragma once

/// The language file "kovraplanetarium.la": UTF-8 text holding every language of the program.
///
///     # a comment
///     language en 0x0409 English        <- tag, Windows language id, display name
///     language de 0x0407 Deutsch
///
///     en: You should restart this application in order to change the language
///     de: Sie sollten das Programm neu starten, um die Sprache zu wechseln
///
/// The first language declared is the key language: its line opens an entry, and the lines of the
/// other languages that follow give that key's translations. One blank after the colon is dropped;
/// the rest of the line is the text, with \\, \n, \t and \r as escapes. Blank lines and comments may
/// stand anywhere. A malformed line is reported with its number and skipped; the rest is kept.
///
/// Bounded for hostile files: at most kMaxLanguages languages (the Language menu's ids run from
/// 32781 to 32811); further declarations are refused with one report. Only the translations that
/// stand in the file take memory, and at most kMaxErrors reports are kept (one more says so).

#include "platform/core/WinTypes.h"

#include <optional>
#include <utility>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct LanguageInfo {
    std::string m_strTag;
    WORD m_wLangId = 0;
    std::string m_strName;
};

struct LanguageFileError {
    int m_nLine = 0;
    std::string m_strMessage;
};

class CLanguageFile {
public:
    static constexpr std::size_t kMaxLanguages = 31;
    static constexpr std::size_t kMaxErrors = 100;
    /// A bigger file is refused unread: the shipped one is some 60 KB.
    static constexpr std::size_t kMaxFileBytes = 16 * 1024 * 1024;

    /// Replaces the content with what the text holds; false when any line was malformed.
    bool Parse(std::string_view text);
    /// Parses a file; false when it cannot be read (missing, not a regular file, too large, a read
    /// error: the content is then empty and the one error says why) or has errors.
    bool Load(const std::string& strPath);
    bool IsLoaded() const { return m_bLoaded; }

    const std::vector<LanguageInfo>& Languages() const { return m_languages; }
    const std::vector<LanguageFileError>& Errors() const { return m_errors; }
    std::size_t EntryCount() const { return m_entries.size(); }

    /// The list position of a language id, or -1.
    int FindLanguage(WORD wLangId) const;
    /// The list position of a language tag ("de"), or -1.
    int FindTag(std::string_view tag) const;
    /// The translation of a key into the language at a list position; nullptr when there is none.
    const std::string* Translate(const std::string& key, std::size_t nLanguage) const;

private:
    void Fail(int line, std::string message);
    /// The translations of one key: (list position, text) in file order, only those given.
    using Translations = std::vector<std::pair<std::size_t, std::string>>;

    bool m_bLoaded = false;
    std::vector<LanguageInfo> m_languages;
    std::vector<LanguageFileError> m_errors;
    std::unordered_map<std::string, Translations> m_entries;
};
