#pragma once

// A name service that knows no name, standing in for the system's while the object lives: a name
// fails as an unknown host does, an address in numbers still works. A test of that failure never
// asks the machine's own name service, which may be missing, slow, or answer every name.

#include "platform/sys/WinSock.h"

class CUnknownHostResolver {
public:
    CUnknownHostResolver() { SetHostResolver(&Resolve); }
    ~CUnknownHostResolver() { SetHostResolver(nullptr); }
    CUnknownHostResolver(const CUnknownHostResolver&) = delete;
    CUnknownHostResolver& operator=(const CUnknownHostResolver&) = delete;

private:
    static int Resolve(const char* node, const char* service, const addrinfo* hints, addrinfo** res)
    {
        addrinfo numeric = hints ? *hints : addrinfo{};
        numeric.ai_flags |= AI_NUMERICHOST;
        return ::getaddrinfo(node, service, &numeric, res);
    }
};
