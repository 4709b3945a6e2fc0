#pragma once

/// Registers the resources of every package of the program. Call once at start, before the main
/// frame is created.

void KpRegisterProgramResources();
