#include "res/ProgramResources.h"

#include "res/HorizontalResources.h"
#include "res/ShellResources.h"

void KpRegisterProgramResources()
{
    KpRegisterShellResources();
    KpRegisterHorizontalResources();
}
