#pragma once

/// The program's resources as C++ data: the string table, accelerator table 128 and toolbar 128.
/// Call once at start, before the main frame is created.

void KpRegisterProgramResources();
