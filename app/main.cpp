#include "app/CKovraPlanetariumApp.h"
#include "platform/sys/DataPaths.h"

// The application object: one per program, as the framework expects.
static CKovraPlanetariumApp theApp;

int main(int argc, char** argv)
{
    // Before any thread runs: from here on nothing reads HOME or XDG_* (the print dialog changes
    // HOME for a moment on the window's thread).
    NameProgramFolders();
    return AfxWinMain(argc, argv);
}
