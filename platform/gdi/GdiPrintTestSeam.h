#pragma once

/// For tests only: the swap that puts a replaced file's page in its place, seen on file systems
/// that do not have what a test needs (one that cannot exchange two names), and a step just before
/// it, where a test changes what stands beside the file.

#include <functional>

struct KpPrintSwapSeam {
    /// Behave as on a file system that cannot exchange two names (vfat, many network ones).
    bool bNoExchange = false;
    /// Called just before the swap with the held folder and the page's hidden name in it.
    std::function<void(int folderFd, const char* pszHidden)> fnBeforeSwap;
};

/// The seam every later print uses; a default one restores the plain behaviour.
void KpSetPrintSwapSeam(KpPrintSwapSeam seam);
