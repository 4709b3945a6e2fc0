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
};

/// Makes the change in data; false when it changed nothing (a removal of what is not there).
bool ApplyProfileChange(ProfileData& data, const ProfileChange& change);
/// The entry, or null when the section or the entry is missing (or either name is null).
const ProfileEntry* FindProfileEntry(const ProfileData& data, const char* pszSection, const char* pszEntry);
