/*
 * Turns settings text into sections of entries and back. The parser goes line by line and finds
 * the delimiters before it undoes escapes, so an escaped '=' or bracket is never taken for a real
 * one; the first damaged line discards the whole result. The writer chooses between bare, quoted
 * and hex values, which the parser tells apart by how the value begins. Comments are skipped in
 * parsing, so writing the data back loses them, while repeated sections and entries are kept in
 * order, not merged.
 */
#include "platform/sys/ProfileFormat.h"

#include <optional>

namespace {

constexpr const char* kHexDigits = "0123456789ABCDEF";

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

void AppendHexEscape(std::string& out, unsigned char b)
{
    out += "\\x";
    out += kHexDigits[b >> 4];
    out += kHexDigits[b & 15];
}

std::string_view Trim(std::string_view s)
{
    const std::size_t first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

// Undoes the escapes of names and quoted texts; nullopt for a malformed escape.
std::optional<std::string> Unescape(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\') {
            out += s[i];
            continue;
        }
        // A backslash at the very end has nothing to escape. This also refuses a value written as
        // "abc\", whose last quote is escaped and so closes nothing.
        if (++i >= s.size())
            return std::nullopt;
        switch (s[i]) {
        case '\\': out += '\\'; break;
        case '"': out += '"'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'x': {
            // Both digits must lie inside the text: in \x4 the x is at index 1 and the size is 3,
            // so 1 + 2 >= 3 refuses it.
            if (i + 2 >= s.size())
                return std::nullopt;
            const int hi = HexValue(s[i + 1]);
            const int lo = HexValue(s[i + 2]);
            if (hi < 0 || lo < 0)
                return std::nullopt;
            // \x3D gives 3 * 16 + 13 = 61, the '=' character.
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
            break;
        }
        default: return std::nullopt;
        }
    }
    return out;
}

// The parser cuts at the first '=', trims blanks and drops lines starting with ; or # before it
// unescapes, so these bytes must leave here as \xHH. Blanks inside a name stay: a leading blank in
// " a b" becomes \x20, the middle one does not change.
std::string EscapeName(std::string_view name)
{
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto b = static_cast<unsigned char>(name[i]);
        const bool outerBlank = (b == ' ' || b == '\t') && (i == 0 || i + 1 == name.size());
        const bool leadingComment = i == 0 && (b == ';' || b == '#');
        if (b < 0x20 || b == 0x7F || b == '\\' || b == '=' || b == '[' || b == ']' || b == '"' || outerBlank ||
            leadingComment)
            AppendHexEscape(out, b);
        else
            out += static_cast<char>(b);
    }
    return out;
}

std::string EscapeText(std::string_view text)
{
    std::string out = "\"";
    for (char c : text) {
        // Where char is signed, a UTF-8 byte such as 0xC3 is negative and would pass for a control
        // character below 0x20.
        const auto b = static_cast<unsigned char>(c);
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (b < 0x20 || b == 0x7F)
                AppendHexEscape(out, b);
            else
                out += c;
        }
    }
    out += '"';
    return out;
}

// A plain value is written bare when it reads back unchanged: digits, signs, points and letters.
bool IsPlain(std::string_view text)
{
    // Empty or longer texts take the quoted form, as does anything with another character: -1.5
    // goes out bare, 1e5 in quotes.
    if (text.empty() || text.size() > 32)
        return false;
    for (char c : text) {
        const bool ok = (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.';
        if (!ok)
            return false;
    }
    return true;
}

std::optional<std::string> ParseHex(std::string_view hex)
{
    // Two digits make a byte: 0A1BFF gives three bytes, 0A1 is refused, and no digits at all give
    // an empty binary value.
    if (hex.size() % 2 != 0)
        return std::nullopt;
    std::string out;
    out.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int hi = HexValue(hex[i]);
        const int lo = HexValue(hex[i + 1]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        out += static_cast<char>(hi * 16 + lo);
    }
    return out;
}

} // namespace

bool ParseProfile(std::string_view text, ProfileData& out, int& errorLine)
{
    out.clear();
    errorLine = 0;
    // A byte-order mark from an editor is not part of the first line.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    int lineNo = 0;
    // Refusals go through here, so the caller never gets the sections read before the damage.
    auto fail = [&] {
        errorLine = lineNo;
        out.clear();
        return false;
    };
    while (!text.empty()) {
        ++lineNo;
        // Without another newline end is npos and the line is all that remains, so the last line
        // needs no line end.
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Trim drops only blanks and tabs; the CR of a CRLF file would otherwise stay at the end
        // of the line and spoil the tests for a closing bracket or quote.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        line = Trim(line);
        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;
        if (line[0] == '[') {
            if (line.back() != ']' || line.size() < 2)
                return fail();
            auto name = Unescape(Trim(line.substr(1, line.size() - 2)));
            if (!name)
                return fail();
            out.push_back(ProfileSection{std::move(*name), {}});
            continue;
        }
        const std::size_t eq = line.find('=');
        // An entry joins the section opened last, so one before the first header is damage.
        if (eq == std::string_view::npos || out.empty())
            return fail();
        auto name = Unescape(Trim(line.substr(0, eq)));
        if (!name)
            return fail();
        const std::string_view raw = Trim(line.substr(eq + 1));
        ProfileEntry entry{std::move(*name), {}, false};
        // The size test keeps a lone quote from counting as both the opening and the closing one.
        if (raw.size() >= 2 && raw.front() == '"' && raw.back() == '"') {
            auto value = Unescape(raw.substr(1, raw.size() - 2));
            if (!value)
                return fail();
            entry.m_strValue = std::move(*value);
        } else if (raw.substr(0, 4) == "hex:") {
            auto value = ParseHex(raw.substr(4));
            if (!value)
                return fail();
            entry.m_strValue = std::move(*value);
            entry.m_bBinary = true;
        } else if (!raw.empty() && raw.front() == '"') {
            return fail(); // an opening quote without its closing one
        } else {
            // Bare text is taken literally, with no escapes undone: C:\new keeps its backslash.
            entry.m_strValue = std::string(raw);
        }
        out.back().m_entries.push_back(std::move(entry));
    }
    return true;
}

std::string SerializeProfile(const ProfileData& data)
{
    std::string out;
    for (const ProfileSection& section : data) {
        if (!out.empty())
            out += '\n';
        out += '[';
        out += EscapeName(section.m_strName);
        out += "]\n";
        for (const ProfileEntry& entry : section.m_entries) {
            out += EscapeName(entry.m_strName);
            out += '=';
            if (entry.m_bBinary) {
                out += "hex:";
                for (char c : entry.m_strValue) {
                    const auto b = static_cast<unsigned char>(c);
                    out += kHexDigits[b >> 4];
                    out += kHexDigits[b & 15];
                }
            } else if (IsPlain(entry.m_strValue)) {
                out += entry.m_strValue;
            } else {
                // Text that begins with hex: also comes here; its quotes keep it from being read
                // back as binary.
                out += EscapeText(entry.m_strValue);
            }
            out += '\n';
        }
    }
    return out;
}
