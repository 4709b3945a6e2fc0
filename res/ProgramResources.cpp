#include "res/ProgramResources.h"

#include "res/ShellResources.h"
#include "res/ViewsResources.h"

void KpRegisterProgramResources()
{
    KpRegisterShellResources();
    KpRegisterViewsResources();
}
