// The old content of a file that a print writes in place, kept aside until the print is done: in
// memory where it fits, else in an unnamed file in the user's cache folder, which leaves nothing
// behind however the program ends. A failed or stopped print puts it back.

#include "platform/gdi/GdiApi.h"
#include "platform/gdi/private/GdiPrivate.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// Up to this much old content is kept aside in memory; more goes to the user's cache folder.
constexpr std::uint64_t kAsideInMemory = std::uint64_t(64) * 1024 * 1024;

std::string CacheFolder()
{
    const char* pszCache = std::getenv("XDG_CACHE_HOME");
    const char* pszHome = std::getenv("HOME");
    if (pszCache != nullptr && *pszCache == '/')
        return std::string(pszCache) + "/kovraplanetarium";
    return pszHome != nullptr && *pszHome == '/' ? std::string(pszHome) + "/.cache/kovraplanetarium" : std::string();
}

// Copies what source holds from its start into target from its start; whether all of it went.
bool CopyAll(int source, int target)
{
    off_t from = 0;
    off_t to = 0;
    ssize_t n = 0;
    while ((n = ::copy_file_range(source, &from, target, &to, std::size_t(1) << 30, 0)) > 0) {
    }
    if (n == 0)
        return true;
    // Between two kinds of file system the kernel copies nothing: the bytes go through here.
    if (errno != EXDEV && errno != EINVAL && errno != EOPNOTSUPP)
        return false;
    std::vector<char> buffer(std::size_t(1) << 20);
    while ((n = ::pread(source, buffer.data(), buffer.size(), from)) > 0) {
        for (ssize_t done = 0, w = 0; done < n; done += w) {
            w = ::pwrite(target, buffer.data() + done, std::size_t(n - done), to);
            if (w <= 0)
                return false;
            to += w;
        }
        from += n;
    }
    return n == 0;
}

} // namespace

namespace kpgdi {

void KeepAside(KpKeptAside& aside, int source)
{
    struct stat st {};
    if (source < 0 || ::fstat(source, &st) != 0)
        return;
    if (std::uint64_t(st.st_size) <= kAsideInMemory) {
        aside.bytes.resize(std::size_t(st.st_size));
        std::size_t done = 0;
        ssize_t n = 0;
        while (done < aside.bytes.size() &&
               (n = ::pread(source, aside.bytes.data() + done, aside.bytes.size() - done, off_t(done))) > 0)
            done += std::size_t(n);
        // A file that grows meanwhile is kept as it was when it was looked at.
        aside.kept = done == aside.bytes.size();
        return;
    }
    const std::string folder = CacheFolder();
    std::error_code error;
    if (folder.empty() || (std::filesystem::create_directories(folder, error), error))
        return;
    // A file without a name: nothing is left behind, whatever ends the program.
    aside.file.Reset(::open(folder.c_str(), O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, 0600));
    aside.kept = aside.file.Valid() && CopyAll(source, aside.file.Get());
    if (!aside.kept)
        aside.file.Reset();
}

bool PutBack(KpPrintJob& job)
{
    const int fd = job.pageFile.Get();
    const std::lock_guard lock(job.cancel.outputMutex);
    if (::ftruncate(fd, 0) != 0)
        return false;
    bool bBack = true;
    if (job.aside.file.Valid()) {
        bBack = CopyAll(job.aside.file.Get(), fd);
    } else {
        std::size_t done = 0;
        ssize_t n = 0;
        const std::string& bytes = job.aside.bytes;
        while (done < bytes.size() && (n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, off_t(done))) > 0)
            done += std::size_t(n);
        bBack = done == bytes.size();
    }
    return bBack && ::fsync(fd) == 0;
}

} // namespace kpgdi

BOOL PrintOutputCanKeepAside(ULONGLONG nBytes)
{
    if (nBytes <= kAsideInMemory)
        return TRUE;
    struct statvfs disk {};
    const std::string folder = CacheFolder();
    std::error_code error;
    std::filesystem::path existing(folder);
    while (!existing.empty() && !std::filesystem::exists(existing, error))
        existing = existing.parent_path();
    return !folder.empty() && ::statvfs(existing.c_str(), &disk) == 0 &&
           std::uint64_t(disk.f_bavail) * disk.f_frsize > nBytes;
}
