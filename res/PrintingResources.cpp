#include "res/PrintingResources.h"

#include "res/dialogs/PrintingDialogs.h"

void KpRegisterPrintingResources() { KpRegisterDialog144(); }
