#pragma once

/// The resources of the horizontal mode and the intro: the intro pictures 174 and 175 and the form
/// templates 130, 155, 143 and 156. Call once at start.

void KpRegisterHorizontalResources();
