#include "app/DemoShell.h"

// The application object: one per program, as the framework expects.
static CDemoApp theApp;

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
