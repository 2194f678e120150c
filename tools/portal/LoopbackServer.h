#pragma once

#include <atomic>
#include <httplib.h>

// An HTTP server that also takes the request lines the client really sends: a target with a
// second '?' (the execute report appends "?type=urlinfo&url=..." to an address that already
// has a query) or with blanks (raw search text). Such characters are escaped before the request
// line is parsed; the target as received travels in the header "X-Original-Target".
class LoopbackServer : public httplib::Server
{
public:
    static constexpr const char* OriginalTarget = "X-Original-Target";

    // The request line as the parser can take it, and whether it had to change.
    static std::string repairRequestLine(const std::string& line, bool& changed);

private:
    bool process_and_close_socket(socket_t sock) override;
};
