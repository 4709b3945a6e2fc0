// A tiny file system for the print dialog's tests that stops answering on cue, as a network
// mount whose server went away: while the file named by its first argument exists, every request
// waits (it is looked for again every few milliseconds); once the file is gone, the requests
// waiting are answered. It holds a folder "sub" with a file "page.pdf" in it.
// Usage: kp_stalled_mount <stall file> <mount point>; it says "ready <its pid>" on stdout once
// mounted, runs until unmounted or terminated, and asks the kernel to keep nothing (each look-up comes here).

#define FUSE_USE_VERSION 35

#include <fuse.h>

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

static const char* g_pszStallFile;

static void WhileStalled(void)
{
    const struct timespec step = {0, 5 * 1000 * 1000};
    while (access(g_pszStallFile, F_OK) == 0)
        nanosleep(&step, NULL);
}

static void* Init(struct fuse_conn_info* pConnection, struct fuse_config* pConfig)
{
    (void)pConnection;
    pConfig->entry_timeout = 0;
    pConfig->attr_timeout = 0;
    pConfig->negative_timeout = 0;
    printf("ready %d\n", (int)getpid());
    fflush(stdout);
    return NULL;
}

static int GetAttr(const char* pszPath, struct stat* pStat, struct fuse_file_info* pInfo)
{
    (void)pInfo;
    WhileStalled();
    memset(pStat, 0, sizeof *pStat);
    if (strcmp(pszPath, "/") == 0 || strcmp(pszPath, "/sub") == 0) {
        pStat->st_mode = S_IFDIR | 0777;
        pStat->st_nlink = 2;
    } else if (strcmp(pszPath, "/sub/page.pdf") == 0) {
        pStat->st_mode = S_IFREG | 0666;
        pStat->st_nlink = 1;
    } else {
        return -ENOENT;
    }
    return 0;
}

static int ReadDir(const char* pszPath, void* pBuffer, fuse_fill_dir_t fnFill, off_t offset,
                   struct fuse_file_info* pInfo, enum fuse_readdir_flags flags)
{
    (void)offset;
    (void)pInfo;
    (void)flags;
    WhileStalled();
    const char* pszEntry = strcmp(pszPath, "/") == 0 ? "sub" : strcmp(pszPath, "/sub") == 0 ? "page.pdf" : NULL;
    if (pszEntry == NULL)
        return -ENOENT;
    fnFill(pBuffer, ".", NULL, 0, 0);
    fnFill(pBuffer, "..", NULL, 0, 0);
    fnFill(pBuffer, pszEntry, NULL, 0, 0);
    return 0;
}

static int OpenDir(const char* pszPath, struct fuse_file_info* pInfo)
{
    (void)pszPath;
    (void)pInfo;
    WhileStalled();
    return 0;
}

static int Access(const char* pszPath, int mask)
{
    (void)pszPath;
    (void)mask;
    WhileStalled();
    return 0;
}

static const struct fuse_operations kOperations = {
    .getattr = GetAttr,
    .opendir = OpenDir,
    .readdir = ReadDir,
    .access = Access,
    .init = Init,
};

int main(int argc, char* argv[])
{
    if (argc != 3) {
        fprintf(stderr, "usage: %s <stall file> <mount point>\n", argv[0]);
        return 2;
    }
    g_pszStallFile = argv[1];
    char* args[] = {argv[0], argv[2], "-f", "-o", "allow_other,default_permissions,max_threads=16", NULL};
    return fuse_main(5, args, &kOperations, NULL);
}
