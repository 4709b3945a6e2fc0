#pragma once

/// For tests alone: what stands for the password database's home folder of this user when the
/// program's folders are named, so that a test can name a user with no home, or one at a given
/// place, whatever the machine's accounts are. The program never sets it.

#include <optional>
#include <string>

struct DataPathsTestSeam {
    /// The home folder the password database gives from now on (empty: none, as for an entry that
    /// has no home or a user without an entry); std::nullopt asks the database again.
    static void SetPasswordHome(std::optional<std::string> home);
};
