/*
 * Sorts the server's answer by the marker words found anywhere in it, testing them in order of
 * precedence.
 */
#include "online/SignUpReply.h"

ESignUpReply ParseSignUpReply(const CString& strReply)
{
    if (strReply.IsEmpty())
        return ESignUpReply::NoAnswer;
    if (strReply.Find("ALREADYREGISTERED") >= 0)
        return ESignUpReply::AlreadyRegistered;
    if (strReply.Find("REGISTERATIONOK") >= 0)
        return ESignUpReply::Confirm;
    return ESignUpReply::Unknown;
}
