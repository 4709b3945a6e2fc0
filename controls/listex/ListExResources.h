#pragma once

/// Registers the extended list control's resources (bitmaps 145 and 146, the ascending and
/// descending sort marks); the program and the tests call it once at start.
void KpRegisterListExResources();
