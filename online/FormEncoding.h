#pragma once

/// The form posts to the maker's server: the value encoding and the request text.

#include "platform/core/CString.h"

/// The value with every byte outside letters, digits and "@._-" written as "%XX" (upper-case
/// hex), so that no value can add a field or end the form; ordinary values stay as they are.
CString EncodeFormValue(const CString& strValue);

/// "POST <path>  HTTP/1.1" (two blanks), "Referer: <referer>", the form content type, "Host: ",
/// "Content-Length: " of the body, "Cache-Control: no-cache", the empty line, then the body and a
/// CR LF that the length does not count. Each line ends in CR LF.
CString FormatFormPost(const char* pszPath, const char* pszReferer, const CString& strHost, const CString& strBody);
