// A tiny file system for the print dialog's tests that stops answering on cue, as a network
// mount whose server went away, or answers slowly, as a distant one. Steered by files beside the
// file named by its first argument (each looked for again every few milliseconds):
// - while that file ("stall") exists, every request waits; once it is gone, they are answered;
// - "delay" holding "<least> <most>" makes each request (but a write of a file's bytes) wait that
//   many milliseconds, drawn anew for each, before it is answered;
// - "allowed" holding a number n lets only the first n requests be answered: the others wait
//   until it is raised or removed, so that a test holds each step of a look-up in turn.
// It counts the requests that came in "asked" (written whole at each). It holds a folder "sub"
// with a file "page.pdf" in it; files made in "sub" keep their size (not their bytes), so that a
// print can be made to it.
// Usage: kp_stalled_mount <stall file> <mount point>; it says "ready <its pid>" on stdout once
// mounted, runs until unmounted or terminated, and asks the kernel to keep nothing (each look-up comes here).

#define FUSE_USE_VERSION 35

#include <fuse.h>

#include <errno.h>
#include <limits.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

static const char* g_pszStallFile;
static char g_szDelayFile[PATH_MAX];
static char g_szAllowedFile[PATH_MAX];
static char g_szAskedFile[PATH_MAX];
static char g_szAskedNew[PATH_MAX];
static pthread_mutex_t g_mutex = PTHREAD_MUTEX_INITIALIZER;
static long g_nAsked;
static unsigned g_nSeed = 1;

// Files made in "sub": their names and sizes.
enum { kMostMade = 64 };
static char g_aszMade[kMostMade][NAME_MAX + 8];
static off_t g_anMadeSize[kMostMade];
static int g_nMade;

static int Made(const char* pszPath)
{
    for (int i = 0; i < g_nMade; ++i)
        if (strcmp(g_aszMade[i], pszPath) == 0)
            return i;
    return -1;
}

// The numbers a steering file holds, or none when it is not there.
static int ReadNumbers(const char* pszFile, long* pnFirst, long* pnSecond)
{
    FILE* pFile = fopen(pszFile, "r");
    if (pFile == NULL)
        return 0;
    const int nRead = fscanf(pFile, "%ld %ld", pnFirst, pnSecond);
    fclose(pFile);
    return nRead < 0 ? 0 : nRead;
}

static void Sleep(long nMs)
{
    const struct timespec step = {nMs / 1000, (nMs % 1000) * 1000 * 1000};
    nanosleep(&step, NULL);
}

// Each request comes here first: counted, then held as the steering files say (a write of a file's
// bytes is not slowed: "delay" stands for a distant server's look-ups).
static void WhileHeld(int bSlowed)
{
    pthread_mutex_lock(&g_mutex);
    const long nThis = ++g_nAsked;
    FILE* pAsked = fopen(g_szAskedNew, "w");
    if (pAsked != NULL) {
        fprintf(pAsked, "%ld\n", nThis);
        fclose(pAsked);
        rename(g_szAskedNew, g_szAskedFile);
    }
    long nLeast = 0;
    long nMost = 0;
    const int nDelays = ReadNumbers(g_szDelayFile, &nLeast, &nMost);
    const long nDelayMs = !bSlowed ? 0
                          : nDelays == 2 && nMost > nLeast ? nLeast + (long)(rand_r(&g_nSeed) % (nMost - nLeast + 1))
                          : nDelays >= 1 ? nLeast
                                         : 0;
    pthread_mutex_unlock(&g_mutex);
    for (;;) {
        long nAllowed = 0;
        long nUnused = 0;
        const int bLimited = ReadNumbers(g_szAllowedFile, &nAllowed, &nUnused) >= 1;
        if (access(g_pszStallFile, F_OK) != 0 && (!bLimited || nThis <= nAllowed))
            break;
        Sleep(5);
    }
    if (nDelayMs > 0)
        Sleep(nDelayMs);
}

static void WhileStalled(void) { WhileHeld(1); }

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
        pthread_mutex_lock(&g_mutex);
        const int nAt = Made(pszPath);
        if (nAt >= 0) {
            pStat->st_mode = S_IFREG | 0666;
            pStat->st_nlink = 1;
            pStat->st_size = g_anMadeSize[nAt];
        }
        pthread_mutex_unlock(&g_mutex);
        return nAt >= 0 ? 0 : -ENOENT;
    }
    return 0;
}

static int Create(const char* pszPath, mode_t mode, struct fuse_file_info* pInfo)
{
    (void)mode;
    (void)pInfo;
    WhileStalled();
    if (strncmp(pszPath, "/sub/", 5) != 0 || strchr(pszPath + 5, '/') != NULL || strlen(pszPath) > NAME_MAX)
        return -EACCES;
    pthread_mutex_lock(&g_mutex);
    int nAt = Made(pszPath);
    if (nAt < 0 && g_nMade < kMostMade) {
        nAt = g_nMade++;
        strcpy(g_aszMade[nAt], pszPath);
    }
    if (nAt >= 0)
        g_anMadeSize[nAt] = 0;
    pthread_mutex_unlock(&g_mutex);
    return nAt >= 0 ? 0 : -ENOSPC;
}

static int Open(const char* pszPath, struct fuse_file_info* pInfo)
{
    (void)pInfo;
    WhileStalled();
    pthread_mutex_lock(&g_mutex);
    const int nAt = Made(pszPath);
    pthread_mutex_unlock(&g_mutex);
    return nAt >= 0 || strcmp(pszPath, "/sub/page.pdf") == 0 ? 0 : -ENOENT;
}

static int Write(const char* pszPath, const char* pBuffer, size_t nBytes, off_t offset, struct fuse_file_info* pInfo)
{
    (void)pBuffer;
    (void)pInfo;
    WhileHeld(0);
    pthread_mutex_lock(&g_mutex);
    const int nAt = Made(pszPath);
    if (nAt >= 0 && offset + (off_t)nBytes > g_anMadeSize[nAt])
        g_anMadeSize[nAt] = offset + (off_t)nBytes;
    pthread_mutex_unlock(&g_mutex);
    return nAt >= 0 ? (int)nBytes : -EACCES;
}

static int Truncate(const char* pszPath, off_t nSize, struct fuse_file_info* pInfo)
{
    (void)pInfo;
    WhileStalled();
    pthread_mutex_lock(&g_mutex);
    const int nAt = Made(pszPath);
    if (nAt >= 0)
        g_anMadeSize[nAt] = nSize;
    pthread_mutex_unlock(&g_mutex);
    return nAt >= 0 ? 0 : -EACCES;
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
    if (strcmp(pszPath, "/sub") == 0) {
        pthread_mutex_lock(&g_mutex);
        for (int i = 0; i < g_nMade; ++i)
            fnFill(pBuffer, g_aszMade[i] + 5, NULL, 0, 0);
        pthread_mutex_unlock(&g_mutex);
    }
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
    .create = Create,
    .open = Open,
    .write = Write,
    .truncate = Truncate,
    .init = Init,
};

int main(int argc, char* argv[])
{
    if (argc != 3) {
        fprintf(stderr, "usage: %s <stall file> <mount point>\n", argv[0]);
        return 2;
    }
    g_pszStallFile = argv[1];
    // The steering files sit beside the stall file.
    const char* pszSlash = strrchr(argv[1], '/');
    const int nDir = pszSlash != NULL ? (int)(pszSlash - argv[1]) : 1;
    const char* pszDir = pszSlash != NULL ? argv[1] : ".";
    snprintf(g_szDelayFile, sizeof g_szDelayFile, "%.*s/delay", nDir, pszDir);
    snprintf(g_szAllowedFile, sizeof g_szAllowedFile, "%.*s/allowed", nDir, pszDir);
    snprintf(g_szAskedFile, sizeof g_szAskedFile, "%.*s/asked", nDir, pszDir);
    snprintf(g_szAskedNew, sizeof g_szAskedNew, "%.*s/asked.new", nDir, pszDir);
    char* args[] = {argv[0], argv[2], "-f", "-o", "allow_other,default_permissions,max_threads=16", NULL};
    return fuse_main(5, args, &kOperations, NULL);
}
