/*
 * Runs the registrations of the six resource packages one after another, so that a single call at
 * start covers them; a new package needs its call added here.
 */
#include "res/ProgramResources.h"

#include "res/ControlsResources.h"
#include "res/HorizontalResources.h"
#include "res/OnlineResources.h"
#include "res/PrintingResources.h"
#include "res/ShellResources.h"
#include "res/ViewsResources.h"

void KpRegisterProgramResources()
{
    KpRegisterShellResources();
    KpRegisterControlsResources();
    KpRegisterOnlineResources();
    KpRegisterViewsResources();
    KpRegisterHorizontalResources();
    KpRegisterPrintingResources();
}
