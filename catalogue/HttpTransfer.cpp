#include "catalogue/HttpTransfer.h"

HttpTransfer::HttpTransfer(const std::string& url, const std::string& localPath)
    : m_localPath(localPath)
{
    m_request.Start(url, localPath, 0, {});
}

HttpTransfer::~HttpTransfer()
{
    m_request.Stop();
}
