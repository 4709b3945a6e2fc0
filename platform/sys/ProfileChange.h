#pragma once

/// One change of the settings as the profile functions make it: a value set, an entry removed or
/// a whole section removed. Section and entry names compare without regard to case and keep the
/// spelling of their first write.

#include "platform/sys/ProfileFormat.h"

#include <string>

struct ProfileChange {
    enum class Kind { Set, RemoveEntry, RemoveSection };
    Kind m_kind = Kind::Set;
    std::string m_strSection;
    std::string m_strEntry;
    std::string m_strValue;
    bool m_bBinary = false;
    /// Set when the change leaves the entry as this process last read or wrote it: a value the
    /// user did not change, which gives way to a different one that another program wrote meanwhile
    /// (but not to the entry's removal).
    bool m_bAsSeen = false;
};

/// Makes the change in data; false when it changed nothing (a removal of what is not there, or a
/// change made as seen where the entry now holds another value).
bool ApplyProfileChange(ProfileData& data, const ProfileChange& change);
/// Whether the entry in data is as the change of a value or an entry's removal leaves it.
bool HoldsProfileChange(const ProfileData& data, const ProfileChange& change);
/// An entry's identity, names folded to one case; the keys of one section share the section's
/// ProfileKey(section, "") as their beginning.
std::string ProfileKey(const std::string& strSection, const std::string& strEntry);
/// The entry, or null when the section or the entry is missing (or either name is null).
const ProfileEntry* FindProfileEntry(const ProfileData& data, const char* pszSection, const char* pszEntry);
