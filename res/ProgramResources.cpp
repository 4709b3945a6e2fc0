#include "res/ProgramResources.h"

#include "res/ShellResources.h"

void KpRegisterProgramResources()
{
    KpRegisterShellResources();
}
