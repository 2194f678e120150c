#include "LoopbackServer.h"

#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int ReadTimeoutMs = 10000;
constexpr int WriteTimeoutMs = 10000;
constexpr int KeepAliveMs = 3000;
constexpr int KeepAliveRequests = 100;
constexpr size_t MaxLine = 16384;

bool waitFor(int fd, short events, int ms)
{
    pollfd p{ fd, events, 0 };
    int rc;
    do {
        rc = ::poll(&p, 1, ms);
    } while (rc < 0 && errno == EINTR);
    return rc > 0;
}

void address(int fd, bool peer, std::string& ip, int& port)
{
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    if ((peer ? getpeername(fd, reinterpret_cast<sockaddr*>(&addr), &len)
              : getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len))
            != 0
        || addr.ss_family != AF_INET)
        return;
    const auto* in = reinterpret_cast<sockaddr_in*>(&addr);
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
    ip = text;
    port = ntohs(in->sin_port);
}

// A socket stream that buffers what it reads and repairs each request's first line.
class RepairingStream : public httplib::Stream
{
public:
    explicit RepairingStream(int fd)
        : m_fd(fd)
    {
    }

    void beginRequest() { m_atRequestStart = true; }
    bool hasBuffered() const { return m_off < m_buf.size(); }

    bool is_readable() const override { return hasBuffered() || waitFor(m_fd, POLLIN, ReadTimeoutMs); }
    bool is_writable() const override { return waitFor(m_fd, POLLOUT, WriteTimeoutMs); }

    ssize_t read(char* ptr, size_t size) override
    {
        if (m_atRequestStart) {
            m_atRequestStart = false;
            while (m_buf.find("\r\n", m_off) == std::string::npos && m_buf.size() - m_off < MaxLine && fill()) { }
            const size_t end = m_buf.find("\r\n", m_off);
            if (end != std::string::npos) {
                const std::string line = m_buf.substr(m_off, end - m_off);
                bool changed = false;
                std::string repaired = LoopbackServer::repairRequestLine(line, changed);
                if (changed) {
                    const size_t space = line.find(' ');
                    const size_t last = line.rfind(' ');
                    repaired += std::string("\r\n") + LoopbackServer::OriginalTarget + ": "
                        + line.substr(space + 1, last - space - 1);
                }
                m_buf.replace(m_off, end - m_off, repaired);
            }
        }
        if (!hasBuffered()) {
            m_buf.clear();
            m_off = 0;
            if (!fill())
                return -1;
        }
        const size_t n = std::min(size, m_buf.size() - m_off);
        std::memcpy(ptr, m_buf.data() + m_off, n);
        m_off += n;
        return static_cast<ssize_t>(n);
    }

    ssize_t write(const char* ptr, size_t size) override
    {
        size_t done = 0;
        while (done < size) {
            if (!is_writable())
                return -1;
            const ssize_t n = ::send(m_fd, ptr + done, size - done, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return -1;
            done += static_cast<size_t>(n);
        }
        return static_cast<ssize_t>(size);
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override { address(m_fd, true, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { address(m_fd, false, ip, port); }
    socket_t socket() const override { return m_fd; }

private:
    bool fill()
    {
        if (!waitFor(m_fd, POLLIN, ReadTimeoutMs))
            return false;
        char chunk[16384];
        ssize_t n;
        do {
            n = ::recv(m_fd, chunk, sizeof chunk, 0);
        } while (n < 0 && errno == EINTR);
        if (n <= 0)
            return false;
        m_buf.append(chunk, static_cast<size_t>(n));
        return true;
    }

    int m_fd;
    std::string m_buf;
    size_t m_off = 0;
    bool m_atRequestStart = true;
};

} // namespace

std::string LoopbackServer::repairRequestLine(const std::string& line, bool& changed)
{
    changed = false;
    const size_t space = line.find(' ');
    const size_t last = line.rfind(' ');
    if (space == std::string::npos || last == space)
        return line;
    const std::string target = line.substr(space + 1, last - space - 1);
    std::string fixed;
    bool querySeen = false;
    for (char c : target) {
        if (c == '?' && querySeen) {
            fixed += "%3F";
        } else if (c == ' ') {
            fixed += "%20";
        } else {
            querySeen = querySeen || c == '?';
            fixed += c;
        }
    }
    changed = fixed != target;
    return line.substr(0, space + 1) + fixed + line.substr(last);
}

bool LoopbackServer::process_and_close_socket(socket_t sock)
{
    RepairingStream stream(sock);
    bool ok = true;
    for (int left = KeepAliveRequests; left > 0 && ok; --left) {
        // Wait for the next request in short steps, so that stopping the server is quick.
        bool ready = stream.hasBuffered();
        for (int waited = 0; !ready && waited < KeepAliveMs && is_running(); waited += 100)
            ready = waitFor(sock, POLLIN, 100);
        if (!ready)
            break;
        stream.beginRequest();
        bool closed = false;
        ok = process_request(stream, left == 1, closed, [&](httplib::Request& req) {
            stream.get_remote_ip_and_port(req.remote_addr, req.remote_port);
            stream.get_local_ip_and_port(req.local_addr, req.local_port);
        });
        if (closed)
            break;
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return ok;
}
