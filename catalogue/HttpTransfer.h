#pragma once

#include "catalogue/Transfer.h"
#include "net/HttpRequest.h"

// A file transfer served by an HTTP job of its own.
class HttpTransfer : public Transfer
{
public:
    // Starts fetching url into localPath without waiting.
    HttpTransfer(const std::string& url, const std::string& localPath);
    ~HttpTransfer() override;

    int received() const override { return m_request.received.load(); }
    int expected() const override { return m_request.total.load(); }
    int state() const override { return m_request.state.load(); }
    int doneCode() const override { return m_request.doneCode.load(); }
    std::string localPath() const override { return m_localPath; }
    void stop() override { m_request.Stop(); }

private:
    std::string m_localPath;
    HttpRequest m_request;
};
