#pragma once

#include "FormData.h"

#include <fstream>
#include <mutex>
#include <string>

// One JSON line per request (UTF-8), appended and flushed at once so a test can read the file
// while the portal runs.
class RequestLog
{
public:
    struct Entry
    {
        std::string role;
        std::string method;
        std::string target; // path with query, as received
        std::string path;
        std::string query;
        FormData form;
        int status = 0;
        std::string fault; // the fault mode applied, if any
        bool cookie = false; // the logon cookie came with the request
    };

    bool open(const std::string& path);
    void write(const Entry& entry);

    static std::string line(const Entry& entry);

private:
    std::mutex m_mutex;
    std::ofstream m_file;
};
