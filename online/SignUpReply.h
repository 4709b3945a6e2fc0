#pragma once

/// The maker's server's answer to a sign-up, as the sign-up form reads it.

#include "platform/core/CString.h"

enum class ESignUpReply {
    NoAnswer,          ///< nothing came back
    Confirm,           ///< "REGISTERATIONOK": the user confirms by e-mail
    AlreadyRegistered, ///< "ALREADYREGISTERED" (wins over the other)
    Unknown,           ///< neither: the status line stays as it was
};

ESignUpReply ParseSignUpReply(const CString& strReply);
