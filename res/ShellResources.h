#pragma once

/// The application shell's resources as C++ data: menu 128, the string table (status-bar prompts,
/// the application name, the idle text, the document string), accelerator table 128 and toolbar 128.

void KpRegisterShellResources();
