#pragma once

/// Where the program's files live on Linux. Files the program writes ("locdata.dat", "staded.dat")
/// go to the per-user data folder: $KP_DATA_HOME, else $XDG_DATA_HOME/KovraPlanetarium, else
/// ~/.local/share/KovraPlanetarium. Files it only reads ("image.dat", "dsh.dat", the language file)
/// come from the program data folder: $KP_PROGRAM_DATA, else <executable folder>/data when it
/// exists, else <executable folder>/../share/kovraplanetarium. Writes go through a temporary file
/// and a rename, so a reader never sees half a file.

#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"

#include <cstddef>
#include <string>
#include <string_view>

/// Names the program's folders (home, settings, data, state) from the environment, once: called at
/// the start on the main thread before any other thread runs, so that no code reads HOME or
/// XDG_* after it (the print dialog changes HOME for a moment). Where HOME is unset or not absolute
/// it is set to the user's home from the password database, when that names one. Until it is
/// called (tests), each folder is taken from the environment as it stands at the call.
void NameProgramFolders();
/// For tests: the folders are taken from the environment again at each call.
void ForgetProgramFolders();

/// Folder paths have no trailing slash; empty where no home folder can be told. The folders are
/// not created by these calls. A HOME, KP_CONFIG_HOME, KP_DATA_HOME or XDG_* value that is not an
/// absolute path is ignored, as if unset: it would name another folder in each working folder.
/// The user's home folder: $HOME, else the password database's when absolute.
CString GetHomeFolder();
/// The settings file's folder: $KP_CONFIG_HOME, else $XDG_CONFIG_HOME/KovraSoftware, else
/// ~/.config/KovraSoftware.
CString GetSettingsFolder();
CString GetUserDataFolder();
/// Where state that must last is kept (the old content of files a print writes in place):
/// $XDG_STATE_HOME/kovraplanetarium, else ~/.local/state/kovraplanetarium.
CString GetStateFolder();
/// Where the previous version kept such copies: $XDG_CACHE_HOME/kovraplanetarium, else
/// ~/.cache/kovraplanetarium.
CString GetOldCacheFolder();
CString GetProgramDataFolder();
CString GetExecutableFolder();

/// A file in the user data folder, creating the folder when missing; empty where there is no such
/// folder (no home folder).
CString GetUserDataPath(LPCTSTR lpszFileName);
/// A file in the program data folder.
CString GetProgramDataPath(LPCTSTR lpszFileName);

/// Creates a folder and its missing parents (mode 0700 for new ones); TRUE when it exists after.
BOOL CreateFolders(LPCTSTR lpszPath);

/// Opens a file for reading without ever waiting on it: the open does not block (a FIFO without a
/// writer, a device), and anything but a regular file is refused. The descriptor (blocking again,
/// close-on-exec), or -1 with errno set and, when pWhy is given, the reason in words.
int OpenRegularFile(LPCTSTR lpszPath, std::string* pWhy = nullptr);
/// Reads a whole regular file (OpenRegularFile) of at most nMaxBytes into out. FALSE with errno set
/// (ENOENT for a missing file, EFBIG for a larger one) and the reason in words on any failure,
/// read errors included; out is then empty.
BOOL ReadRegularFile(LPCTSTR lpszPath, std::size_t nMaxBytes, std::string& out, std::string* pWhy = nullptr);
/// ReadRegularFile for a data file of the program: one that exists but cannot be read (not a
/// regular file, too large, a read error) is said on stderr with the reason; a missing one is not.
BOOL ReadDataFile(LPCTSTR lpszPath, std::size_t nMaxBytes, std::string& out);

/// Writes the bytes to a temporary file "<target>.tmp.HOST.PID.N" beside the target (HOST this
/// machine's name), flushes it to disk and renames it over the target, creating missing parent
/// folders. The file is private to the user (mode 0600), whatever the mode of the file it replaces
/// or of a symbolic link's target: a symbolic link at the target is replaced, never followed. Temporary files of the
/// same target that writers on this machine left behind are removed first, once their process is gone and they have
/// lain untouched for ten minutes (a folder may be shared with other machines or process namespaces). FALSE (target
/// untouched, errno saying why) on any failure.
BOOL WriteFileAtomically(LPCTSTR lpszPath, const void* pData, std::size_t nBytes);
inline BOOL WriteFileAtomically(LPCTSTR lpszPath, std::string_view bytes)
{
    return WriteFileAtomically(lpszPath, bytes.data(), bytes.size());
}
/// WriteFileAtomically under the advisory lock beside the target (CFileLock), for the data files
/// that more than one running program may replace: writers take turns. FALSE (errno EWOULDBLOCK,
/// target untouched) when another process holds the lock longer than CFileLock waits.
BOOL WriteFileLocked(LPCTSTR lpszPath, std::string_view bytes);
