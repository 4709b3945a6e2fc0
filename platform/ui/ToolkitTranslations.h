#pragma once

/// The toolkit's own texts (the print dialog's labels and buttons, the Yes and No of a question)
/// in the program's language, from the toolkit's translation files (Debian's
/// qt6-translations-l10n); the print dialog's texts that those files leave out, give in Brazilian
/// Portuguese or get wrong come from the program's language file.

#include "platform/core/WinTypes.h"

/// Loads the toolkit's translations for a language tag of the language file ("de"), in place of
/// those loaded before; Portuguese takes the Brazilian file, the only one the toolkit has. The print
/// dialog's texts that the files leave out, give in Brazilian or get wrong are answered from the
/// language file in its current language (LaGetStr), which is to be the tag's. English leaves the
/// toolkit's texts English. FALSE when no toolkit file was loaded; needs the application object.
BOOL AfxLoadToolkitTranslations(LPCTSTR lpszLangTag);
