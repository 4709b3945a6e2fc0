#pragma once

/// The dedication file "staded.dat" on disk: one buffer enciphered with the data key in CFB mode
/// from the zero block, longer than 1000 bytes and a whole number of 8-byte blocks. This class only
/// finds and deciphers it; CDedicationParser reads the records.

#include "platform/core/CString.h"

#include <cstdint>
#include <string>

class CDedicationFile {
public:
    /// A file of this many bytes or fewer holds no dedications.
    static constexpr std::uintmax_t kMinBytes = 1000;
    /// A longer file is no file the dedication download could have written; it is ignored rather
    /// than read into memory whole.
    static constexpr std::uintmax_t kMaxBytes = 16u * 1024u * 1024u;

    /// "staded.dat" in the per-user data folder; empty where there is none (no home folder).
    static CString DefaultPath();

    /// The deciphered bytes of the file at strPath (as many as the file holds), or an empty string
    /// when the file is missing, unreadable, of kMinBytes or fewer, above kMaxBytes, or of a length
    /// that is not a multiple of 8.
    static std::string ReadPlainText(const CString& strPath);

    /// The file's bytes for the plain text given: the text enciphered as the reader expects. The
    /// caller pads plain with zero bytes to a non-zero multiple of 8 (2048 for a record text under
    /// 1024 bytes); any other length gives an empty result. For tests and the dedication download.
    static std::string Encipher(const std::string& plain);
};
