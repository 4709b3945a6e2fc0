#pragma once

/// What the cipher throws for a key or buffer of bad length. It derives from the standard library's
/// exception (not the framework's CException); what() is the message text ("Incorrect key length",
/// "Incorrect buffer length"). Every caller catches it: a bad length from outside data must never
/// end the program.

#include <stdexcept>

class CCipherException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
