#pragma once

/// The text form of the settings file: INI-style sections of "name=value" lines, UTF-8.
///   [Section]           section header
///   NAME=42             a plain value (numbers; taken as written, blanks around it dropped)
///   Name="text"         a text value; \\ \" \n \r \t and \xHH escape the bytes that need it
///   Data=hex:0A1BFF     a binary value
///   ; comment           lines starting with ; or # are comments
/// Names escape control characters, backslash, '=', '[', ']', '"' and outer blanks as \xHH.
/// Anything else is damage: the parser reports its line and never crashes.

#include <string>
#include <string_view>
#include <vector>

struct ProfileEntry {
    std::string m_strName;
    std::string m_strValue;
    bool m_bBinary = false;
};

struct ProfileSection {
    std::string m_strName;
    std::vector<ProfileEntry> m_entries;
};

using ProfileData = std::vector<ProfileSection>;

/// Fills out from the text; false with the 1-based line of the first damaged line otherwise (out
/// is then empty).
bool ParseProfile(std::string_view text, ProfileData& out, int& errorLine);
std::string SerializeProfile(const ProfileData& data);
