#pragma once

/// The toolkit's own texts (the print dialog's labels and buttons, the Yes and No of a question)
/// in the program's language, from the toolkit's translation files (Debian's
/// qt6-translations-l10n).

#include "platform/core/WinTypes.h"

/// Loads the toolkit's translations for a language tag of the language file ("de"), in place of
/// those loaded before; Portuguese takes the Brazilian file, the only one the toolkit has. English,
/// or a language without a file, leaves the toolkit's texts English. FALSE when no file was
/// loaded; needs the application object.
BOOL AfxLoadToolkitTranslations(LPCTSTR lpszLangTag);
