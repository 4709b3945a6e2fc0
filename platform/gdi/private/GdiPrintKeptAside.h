#pragma once

// What the print written in place (GdiPrintKeptAside.cpp) and its mend (GdiPrintKeptAsideMend.cpp)
// share: the folder the copies live in, the record of the file a print writes over, and the few
// file steps both take (GdiPrintKeptAsideRecord.cpp).

#include "platform/core/CFileDescriptor.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kpgdi::aside {

// The copies' names: stem ("print-<number>") and end (".page", ".old", ".record"). A page is made
// nameless, or where that cannot be under a hidden name (kMaking + stem + end) which no mend takes,
// and shows under its own only once locked.
constexpr std::string_view kStemMark = "print-";
constexpr std::string_view kMaking = ".making-";
// What the hidden page beside a replaced file bears in its name: ".<name>" + kPageMark + "<n>".
constexpr std::string_view kPageMark = ".kovraplanetarium-printing-";
constexpr std::size_t kCopyPart = std::size_t(64) * 1024;

// Where copies are kept: $XDG_STATE_HOME/kovraplanetarium, else ~/.local/state/kovraplanetarium
// (state that must last, which no cache cleaner takes); empty where neither can be told.
std::string StateFolder();
// Where the previous version kept them (the cache folder): read by the mend, never written.
std::string OldCacheFolder();

// The state folder, made (each missing part 0700) for this user alone where it is not there yet;
// invalid with errno EACCES where it is another user's, or open to others. bInMemory tells
// whether it lies on memory (tmpfs, ramfs), where a copy does not survive a power cut.
CFileDescriptor OpenStateFolder(bool& bInMemory);
// A folder of copies that is there already, checked as above (the previous version's too).
CFileDescriptor OpenCopiesFolderAt(const std::string& folder);
// Whether the file system fd lies on is memory.
bool OnMemory(int fd);

// What names a file beyond its device and inode, which a file made again at its name may take
// over: its birth time and its generation, each where the file system tells it.
struct Identity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool bBirth = false;
    std::int64_t birthSeconds = 0;
    std::uint32_t birthNanoseconds = 0;
    bool bGeneration = false;
    std::uint32_t generation = 0;
};
Identity IdentityOf(int fd);
enum class Sameness { Same, Another, CannotTell };
// Same where the inode agrees and so does every mark both know, whatever the device number (a disk
// that comes back gets another); CannotTell where they know none in common (a record of the
// previous version, a file system that tells neither), where what the file holds alone must tell,
// whatever its device and inode numbers.
Sameness Compare(const Identity& recorded, const Identity& now);

// The record of a file written in place. The state says what was being written when the print
// or the mend was stopped: the page ('w'), or the old content put back ('p'); or that the mend
// left the old content in its kept copy, the file having changed ('c') or not being recognised
// ('t'), or put it back ('r': the copy stays too, as a clone of the disk cannot be told from the
// file), and the user is still to be told (the record goes only once told). A print that makes a
// file at or beside the user's name (a new file, or the hidden page of a replaced one) records it
// ('m', no copy of old content beside it), so that the next start removes what it left.
constexpr std::string_view kStates = "wpctrm";
struct Record {
    Identity identity;
    unsigned mode = 0;
    char state = 'w';
    std::string path;
};
bool ReadRecord(int fd, Record& record);
// The name a copy of old content takes in its folder once the user is told of it:
// "kept-<number>-<the file's own name>", whose extension lets a viewer open it.
std::string KeptName(const std::string& stem, const std::string& path);
// Writes the record whole, flushed, under its name only then (in place of one there).
bool WriteRecord(int folder, const std::string& stem, const Record& record);

// A new file of this user alone, stem + end in folder, locked before any mend can see it: made
// nameless (or under a hidden name), locked, then given its name. The stem is chosen here when empty. Invalid
// with errno where it cannot be made or locked.
CFileDescriptor MakeLocked(int folder, std::string& stem, std::string_view end);
// A new file of this user alone, stem + end, for a stem whose page this print holds locked.
CFileDescriptor MakeBeside(int folder, const std::string& stem, std::string_view end);
void Unlink(int folder, const std::string& stem, std::string_view end);
// Whether a and b hold the same bytes; with bPrefix, whether a holds the start of b.
bool SameBytes(int a, int b, bool bPrefix);
// Puts the old content back into the file, the record first marked so that a put-back stopped
// midway is known for the mend's own: emptied, written whole, flushed.
bool PutBack(int folder, const std::string& stem, Record record, int target, int old);
// Gives the file again what its writing took from it, never more than it allows now.
void GiveBackWhatWritesDrop(int target, unsigned mode, const std::string* pCapability);

} // namespace kpgdi::aside
