#pragma once

/// For tests only: the swap that puts a replaced file's page in its place, seen on file systems
/// that do not have what a test needs (one that cannot exchange two names), a step just before
/// it, where a test changes what stands beside the file, and the steps of a replace, where a test
/// holds the print (to look at the page, or to end the process there).

#include <functional>

struct KpPrintSwapSeam {
    /// Behave as on a file system that cannot exchange two names (vfat, many network ones).
    bool bNoExchange = false;
    /// Called just before the swap with the held folder and the page's hidden name in it.
    std::function<void(int folderFd, const char* pszHidden)> fnBeforeSwap;
    /// Called once a folder's names were flushed to disk, with that folder.
    std::function<void(int folderFd)> fnFolderFlushed;
    /// Called at each step of a replace: "page made", "page whole", "owner bits", "owner",
    /// "attributes", "access list", "capability", "mode" for a page beside the file; "old kept",
    /// "emptied", "part written", "written" for a file written in place; "mend begun" on the
    /// thread of the mend at the start, before it looks at anything, "told forgotten" once the
    /// records of the copies the user was told of are gone; "opening output" as a print
    /// begins to bind and open its file, "giving up output" as a print gives its file up.
    std::function<void(const char* pszStep)> fnStep;
};

/// The seam every later print uses; a default one restores the plain behaviour.
void KpSetPrintSwapSeam(KpPrintSwapSeam seam);
