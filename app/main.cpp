#include "app/CKovraPlanetariumApp.h"

// The application object: one per program, as the framework expects.
static CKovraPlanetariumApp theApp;

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
