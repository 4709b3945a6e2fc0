#pragma once

/// The data key: the one Blowfish key that enciphers the location file, the dedication file and
/// the stored login. It is a setting (profile section "Setup", value "DataKey") whose default is the
/// key existing files were written with, so they still decipher.

#include "platform/core/CString.h"

/// The profile section and value name of the data key, and its default.
inline constexpr char kDataKeySection[] = "Setup";
inline constexpr char kDataKeyEntry[] = "DataKey";
inline constexpr char kDefaultDataKey[] = "Rq!9wL#t2Vb%z";

/// The data key to build every CBlowfishCipher with (pass its GetLength() as the key length).
/// An empty setting gives the default, since a cipher cannot be keyed with nothing.
CString GetDataKey();
