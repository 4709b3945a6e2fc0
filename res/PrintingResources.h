#pragma once

/// The resources of the printing and information dialogs: templates 144 and 171 and bitmap 139.
/// Call once at start.

void KpRegisterPrintingResources();
