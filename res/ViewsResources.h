#pragma once

/// The resources of the geocentric and heliocentric modes and the shared panes: the Moon bitmaps
/// 132 and 170, the pane background 150 and the dialog templates 133, 159, 140, 157, 148 and 158. Call once at start.

void KpRegisterViewsResources();
