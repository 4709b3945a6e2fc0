/*
 * Finds, tests and changes entries in settings already parsed into memory; no file is touched
 * here. Names are folded to lower case for each comparison, while the stored spelling stays as
 * first written. The searches run from the front, so the first of two equal names wins, and they
 * return pointers into the vectors, good only until something is inserted or removed.
 */
#include "platform/sys/ProfileChange.h"

#include "platform/core/CString.h"

#include <algorithm>

namespace {

std::string Fold(const std::string& name)
{
    CString s(name);
    s.MakeLower();
    return s.Str();
}

// The return type follows the constness of data, so one search serves both readers and the writer.
template <typename Data>
auto FindSection(Data& data, const std::string& name) -> decltype(&data.front())
{
    const std::string key = Fold(name);
    const auto it = std::find_if(data.begin(), data.end(),
                                 [&](const ProfileSection& s) { return Fold(s.m_strName) == key; });
    return it == data.end() ? nullptr : &*it;
}

template <typename Section>
auto FindEntry(Section& section, const std::string& name) -> decltype(&section.m_entries.front())
{
    const std::string key = Fold(name);
    const auto it = std::find_if(section.m_entries.begin(), section.m_entries.end(),
                                 [&](const ProfileEntry& e) { return Fold(e.m_strName) == key; });
    return it == section.m_entries.end() ? nullptr : &*it;
}

} // namespace

bool HoldsProfileChange(const ProfileData& data, const ProfileChange& change)
{
    const ProfileSection* section = FindSection(data, change.m_strSection);
    const ProfileEntry* entry = section ? FindEntry(*section, change.m_strEntry) : nullptr;
    switch (change.m_kind) {
    case ProfileChange::Kind::Set:
        // The binary flag counts as well: the same bytes stored as text are a different value.
        return entry && entry->m_strValue == change.m_strValue && entry->m_bBinary == change.m_bBinary;
    case ProfileChange::Kind::RemoveEntry: return !entry;
    case ProfileChange::Kind::RemoveSection: return !section;
    }
    return false;
}

// Setup and ServerHost give "setup", a zero byte, "serverhost". The zero byte closes the section
// part, so the beginning for Setup does not match keys of Setup2.
std::string ProfileKey(const std::string& strSection, const std::string& strEntry)
{
    // Names come from C strings, so the separator cannot occur in them.
    return Fold(strSection) + '\0' + Fold(strEntry);
}

// Example of a change made as seen that sets 5: if the entry now holds 7, nothing is written and 7
// stays; if the entry is gone, 5 is written again. Without that mark 5 replaces 7.
bool ApplyProfileChange(ProfileData& data, const ProfileChange& change)
{
    // Another program's newer value stays: writing over it would undo a change nobody here made.
    // An entry found missing is written again, so that values written together stay together.
    if (change.m_bAsSeen && FindProfileEntry(data, change.m_strSection.c_str(), change.m_strEntry.c_str()) &&
        !HoldsProfileChange(data, change))
        return false;
    ProfileSection* section = FindSection(data, change.m_strSection);
    switch (change.m_kind) {
    case ProfileChange::Kind::Set: {
        if (!section) {
            data.push_back(ProfileSection{change.m_strSection, {}});
            // Taken only after the push_back, which may move all sections in memory.
            section = &data.back();
        }
        ProfileEntry* entry = FindEntry(*section, change.m_strEntry);
        if (!entry) {
            section->m_entries.push_back(ProfileEntry{change.m_strEntry, {}, false});
            entry = &section->m_entries.back();
        }
        entry->m_strValue = change.m_strValue;
        entry->m_bBinary = change.m_bBinary;
        return true;
    }
    case ProfileChange::Kind::RemoveEntry: {
        if (!section)
            return false;
        const std::string key = Fold(change.m_strEntry);
        // Removes repeats of the name in this section too; otherwise the next one would show up in
        // its place.
        return std::erase_if(section->m_entries, [&](const ProfileEntry& e) { return Fold(e.m_strName) == key; }) > 0;
    }
    case ProfileChange::Kind::RemoveSection:
        if (!section)
            return false;
        data.erase(data.begin() + (section - data.data()));
        return true;
    }
    return false;
}

const ProfileEntry* FindProfileEntry(const ProfileData& data, const char* pszSection, const char* pszEntry)
{
    if (!pszSection || !pszEntry)
        return nullptr;
    const ProfileSection* section = FindSection(data, pszSection);
    return section ? FindEntry(*section, pszEntry) : nullptr;
}
