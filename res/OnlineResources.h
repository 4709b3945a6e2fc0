#pragma once

/// The dialog templates of the location editor, the login and the sign-up dialog.

void KpRegisterOnlineResources();
