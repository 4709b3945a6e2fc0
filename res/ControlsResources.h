#pragma once

/// The pictures of the controls package: bitmap 147, the toolbar strip. Call once at start, before
/// the main frame builds its toolbar.

void KpRegisterControlsResources();
