#include "NetFixture.h"
#include "net/CHttpThread.h"
#include "net/HttpRequest.h"
#include "net/RequestPool.h"
#include "platform/CWndBase.h"
#include "platform/Messages.h"

#include <QCoreApplication>
#include <mutex>

using Clock = std::chrono::steady_clock;

namespace {

const std::string Hello = "hello";

// The portal's side of every plain job test.
class PortalServer : public TestServer
{
public:
    PortalServer()
    {
        http().Get("/text",
                   [](const httplib::Request&, httplib::Response& res) { res.set_content(Hello, "text/plain"); });
        http().Get("/404", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("nope", "text/plain");
        });
        http().Get("/204", [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
        http().Get("/empty", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("Content-Length", "0");
            res.set_content("", "text/plain");
        });
        http().Get("/nul", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string("abc\0def", 7), "text/plain");
        });
        http().Get("/short", [](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(100, "text/plain", [](size_t offset, size_t, httplib::DataSink& sink) {
                if (offset == 0)
                    sink.write(std::string(50, 'x').data(), 50);
                return false;
            });
        });
        http().Get("/chunked", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
                if (offset == 0)
                    sink.write("abc", 3);
                else
                    sink.done();
                return true;
            });
        });
        http().Get("/redirect", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/text"); });
        http().Get("/redirect-file",
                   [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/hostname"); });
        http().Get("/redirect-ftp", [this](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("ftp://127.0.0.1:" + std::to_string(port()) + "/text");
        });
        http().Get("/cookie", [](const httplib::Request& req, httplib::Response& res) {
            res.set_header("Set-Cookie", "geXiadWZXhphfp=" + req.get_param_value("v") + "; Path=/");
            res.set_content(Hello, "text/plain");
        });
        http().Get("/cookie-elsewhere", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("Set-Cookie", "geXiadWZXhphfp=elsewhere; Path=/other");
            res.set_content(Hello, "text/plain");
        });
        http().Get("/file", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(fileBody(), "application/octet-stream");
        });
        http().Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            ++stallRequests;
            res.set_content_provider(1000, "text/plain", [this](size_t offset, size_t, httplib::DataSink& sink) {
                if (offset == 0)
                    sink.write(std::string(100, 'x').data(), 100);
                pause(5000);
                return false;
            });
        });
        // An endless slow stream: 4 KB every 5 ms.
        http().Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(
                1 << 30, "application/octet-stream", [this](size_t, size_t, httplib::DataSink& sink) {
                    std::string block(4096, 'y');
                    return sink.is_writable() && sink.write(block.data(), block.size()) && pause(5);
                });
        });
        http().Post("/form", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> guard(mutex);
            postBody = req.body;
            postContentType = req.get_header_value("Content-Type");
            postReferer = req.get_header_value("Referer");
            res.set_header("Set-Cookie", "geXiadWZXhphfp=posted; Path=/form");
            res.set_content("line1\nline2\r\n\nline4", "text/plain");
        });
        http().Post("/form404", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no", "text/plain");
        });
        start();
    }

    static std::string fileBody()
    {
        std::string body;
        for (int i = 0; i < 5000; ++i)
            body += static_cast<char>(i * 7 % 251);
        return body;
    }

    std::mutex mutex;
    std::string postBody;
    std::string postContentType;
    std::string postReferer;
    std::atomic<int> stallRequests{ 0 };
};

class HttpJob : public NetFixture
{
protected:
    PortalServer server;
    TempDir dir;
};

struct GetCase
{
    const char* path;
    bool succeeds;
    std::string response;
    int received;
    int total;
};

} // namespace

TEST_F(HttpJob, GetTextRules)
{
    const GetCase cases[] = {
        { "/text", true, Hello, 5, 5 },        { "/nul", true, "abc", 7, 7 }, // text ends at the NUL, all bytes count
        { "/chunked", true, "abc", 3, 0 }, // no length: no base for a percentage
        { "/redirect", true, Hello, 5, 5 },    { "/404", false, "", 0, 0 },
        { "/204", false, "", 0, 0 },           { "/empty", false, "", 0, 0 }, // Content-Length 0: nothing read
        { "/short", false, "", 0, 0 }, // body shorter than its length
        { "/redirect-file", false, "", 0, 0 }, // only http and https, for redirects too
        { "/redirect-ftp", false, "", 0, 0 },
    };
    for (const GetCase& c : cases) {
        SCOPED_TRACE(c.path);
        HttpRequest request;
        request.Start(server.url(c.path), "", -1, "");
        if (c.succeeds) {
            EXPECT_EQ(request.state.load(), HttpRequest::Finished);
            EXPECT_EQ(request.doneCode.load(), HttpRequest::DoneCode);
            EXPECT_EQ(request.response, c.response);
            EXPECT_EQ(request.received.load(), c.received);
            EXPECT_EQ(request.total.load(), c.total);
            EXPECT_EQ(request.thread->exitCode(), 0);
        } else {
            EXPECT_EQ(request.state.load(), HttpRequest::Idle);
            EXPECT_EQ(request.doneCode.load(), 0);
            EXPECT_EQ(request.thread->exitCode(), CHttpThread::ExitFailed);
        }
    }
}

TEST_F(HttpJob, RefusesLocalFilesOtherSchemesAndMissingScheme)
{
    TempDir::writeFile(dir.file("page.html"), "local");
    const std::string urls[] = {
        dir.file("page.html"),
        "file://" + dir.file("page.html"),
        "ftp://127.0.0.1:" + std::to_string(server.port()) + "/text",
        "127.0.0.1:" + std::to_string(server.port()) + "/text",
    };
    for (const std::string& url : urls) {
        SCOPED_TRACE(url);
        HttpRequest request;
        request.Start(url, "", -1, "");
        EXPECT_EQ(request.state.load(), HttpRequest::Idle);
        HttpRequest download;
        download.Start(url, dir.file("copy.html"), -1, "");
        EXPECT_EQ(download.state.load(), HttpRequest::Idle);
        EXPECT_FALSE(FileOps::exists(dir.file("copy.html")));
    }
}

TEST_F(HttpJob, OfflineOrEmptyUrlNeverStarts)
{
    Config::instance().online = false;
    HttpRequest request;
    request.Start(server.url("/text"), "", -1, "");
    EXPECT_EQ(request.state.load(), HttpRequest::Idle);
    EXPECT_EQ(request.thread, nullptr);

    Config::instance().online = true;
    request.Start("", "", -1, "");
    EXPECT_EQ(request.state.load(), HttpRequest::Idle);
    EXPECT_EQ(request.thread, nullptr);
}

TEST_F(HttpJob, DownloadCreatesMissingFoldersAndLeavesNoPartFile)
{
    const std::string target = dir.path() + "games/abc\\x.rar";
    HttpRequest request;
    request.Start(server.url("/file"), target, -1, "");
    ASSERT_TRUE(request.succeeded());
    EXPECT_TRUE(FileOps::isDirectory(dir.path() + "games/abc/"));
    EXPECT_EQ(TempDir::readFile(dir.path() + "games/abc/x.rar"), PortalServer::fileBody());
    EXPECT_FALSE(FileOps::exists(dir.path() + "games/abc/x.rar.part"));
    EXPECT_EQ(request.received.load(), 5000);
    EXPECT_EQ(request.total.load(), 5000);
    EXPECT_EQ(request.percent(), 100);
    EXPECT_TRUE(request.response.empty());
}

TEST_F(HttpJob, FailedDownloadKeepsTheOldFileAndLeavesNoPart)
{
    const std::string target = dir.file("x.rar");
    TempDir::writeFile(target, "old");
    for (const char* path : { "/404", "/short", "/redirect-file" }) {
        SCOPED_TRACE(path);
        HttpRequest request;
        request.Start(server.url(path), target, -1, "");
        EXPECT_EQ(request.state.load(), HttpRequest::Idle);
        EXPECT_EQ(TempDir::readFile(target), "old");
        EXPECT_FALSE(FileOps::exists(target + ".part"));
    }
}

TEST_F(HttpJob, PostSendsTheFormAndReadsLines)
{
    HttpRequest request;
    request.Start(server.url("/form"), "", -1, "name=%D6%D0&x=1");
    ASSERT_TRUE(request.succeeded());
    EXPECT_EQ(request.response, "line1\r\nline2\r\n\r\nline4\r\n");
    EXPECT_EQ(request.authCookie, "posted"); // the cookie of the form's own address
    std::lock_guard<std::mutex> guard(server.mutex);
    EXPECT_EQ(server.postBody, "name=%D6%D0&x=1");
    EXPECT_EQ(server.postContentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(server.postReferer, "http://www.example.com/");

    HttpRequest refused;
    refused.Start(server.url("/form404"), "", -1, "a=1");
    EXPECT_EQ(refused.state.load(), HttpRequest::Idle);
}

TEST_F(HttpJob, GetReportsThePortalsAuthCookie)
{
    HttpRequest request;
    request.Start(server.url("/cookie?v=first"), "", -1, "");
    ASSERT_TRUE(request.succeeded());
    EXPECT_EQ(request.authCookie, "first");

    // A cookie for another path is not the composite page's; the jar keeps the one that is.
    HttpRequest other;
    other.Start(server.url("/cookie-elsewhere"), "", -1, "");
    ASSERT_TRUE(other.succeeded());
    EXPECT_EQ(other.authCookie, "first");

    request.Start(server.url("/cookie?v=second"), "", -1, "");
    ASSERT_TRUE(request.succeeded());
    EXPECT_EQ(request.authCookie, "second");
}

TEST_F(HttpJob, AnswerlessServerIsTriedThreeTimesButFormsOnce)
{
    RawServer closing(RawServer::Mode::CloseAtOnce);
    HttpRequest get;
    get.Start(closing.url("/x"), "", -1, "");
    EXPECT_EQ(get.state.load(), HttpRequest::Idle);
    EXPECT_EQ(closing.accepted(), 3);

    HttpRequest download;
    download.Start(closing.url("/x"), dir.file("x.bin"), -1, "");
    EXPECT_EQ(download.state.load(), HttpRequest::Idle);
    EXPECT_EQ(closing.accepted(), 6);
    EXPECT_FALSE(FileOps::exists(dir.file("x.bin")));

    HttpRequest post;
    post.Start(closing.url("/x"), "", -1, "a=1");
    EXPECT_EQ(post.state.load(), HttpRequest::Idle);
    EXPECT_EQ(closing.accepted(), 7);
}

TEST_F(HttpJob, SilentServerTimesOutAfterThreeAttemptsWithoutBlockingTheCaller)
{
    HttpSession::instance().setTimeoutMsForTests(1000);
    RawServer silent(RawServer::Mode::Silent);
    HttpRequest request;
    auto start = Clock::now();
    request.Start(silent.url("/x"), "", 0, "");
    EXPECT_LT(secondsSince(start), 0.2);
    EXPECT_EQ(request.state.load(), HttpRequest::Running);
    ASSERT_TRUE(waitUntil([&] { return request.state.load() != HttpRequest::Running; }, 10000));
    double elapsed = secondsSince(start);
    EXPECT_EQ(request.state.load(), HttpRequest::Idle);
    EXPECT_EQ(silent.accepted(), 3);
    EXPECT_GT(elapsed, 2.5);
    EXPECT_LT(elapsed, 7.0);
}

TEST_F(HttpJob, StalledBodyAbortsWithoutRetry)
{
    HttpSession::instance().setTimeoutMsForTests(1000);
    HttpRequest request;
    auto start = Clock::now();
    request.Start(server.url("/stall"), dir.file("stall.bin"), -1, "");
    EXPECT_EQ(request.state.load(), HttpRequest::Idle);
    EXPECT_LT(secondsSince(start), 3.5);
    EXPECT_EQ(server.stallRequests.load(), 1);
    EXPECT_FALSE(FileOps::exists(dir.file("stall.bin")));
    EXPECT_FALSE(FileOps::exists(dir.file("stall.bin.part")));
}

TEST_F(HttpJob, StopInTheMiddleOfADownloadReturnsPromptly)
{
    const std::string target = dir.file("big.bin");
    HttpRequest request;
    request.Start(server.url("/slow"), target, 0, "");
    ASSERT_TRUE(waitUntil([&] { return request.received.load() > 20000; }, 5000));
    auto start = Clock::now();
    request.Stop();
    EXPECT_LT(secondsSince(start), 1.0); // the time-out is 3 s
    EXPECT_EQ(request.state.load(), HttpRequest::Finished);
    EXPECT_EQ(request.doneCode.load(), 0);
    EXPECT_FALSE(request.succeeded());
    EXPECT_EQ(request.thread, nullptr);
    EXPECT_FALSE(FileOps::exists(target));
    EXPECT_FALSE(FileOps::exists(target + ".part"));
}

TEST_F(HttpJob, StopWhileWaitingForAnAnswerReturnsPromptly)
{
    RawServer silent(RawServer::Mode::Silent);
    HttpRequest request;
    request.Start(silent.url("/x"), "", 0, "");
    ASSERT_TRUE(waitUntil([&] { return silent.accepted() == 1; }, 2000));
    auto start = Clock::now();
    request.Stop();
    EXPECT_LT(secondsSince(start), 1.0); // the time-out is 3 s
    EXPECT_EQ(request.state.load(), HttpRequest::Finished);
}

TEST_F(HttpJob, StartWaitsAtMostWaitMs)
{
    RawServer silent(RawServer::Mode::Silent);
    HttpRequest request;
    auto start = Clock::now();
    request.Start(silent.url("/x"), "", 300, "");
    double elapsed = secondsSince(start);
    EXPECT_GT(elapsed, 0.25);
    EXPECT_LT(elapsed, 1.5);
    EXPECT_EQ(request.state.load(), HttpRequest::Running);
    // Destroying a running record stops it.
}

TEST_F(HttpJob, RestartReusesTheRecord)
{
    HttpRequest request;
    request.Start(server.url("/404"), "", -1, "");
    EXPECT_EQ(request.state.load(), HttpRequest::Idle);
    request.Start(server.url("/text"), "", -1, "");
    EXPECT_TRUE(request.succeeded());
    EXPECT_EQ(request.response, Hello);
    request.Start(server.url("/nul"), "", -1, "");
    EXPECT_EQ(request.response, "abc");
}

namespace {

class RecordingWindow : public CWndBase
{
public:
    std::atomic<int> jobsDone{ 0 };

protected:
    LRESULT onMessage(uint32_t msg, WPARAM, LPARAM) override
    {
        if (msg == Msg::HttpJobDone)
            ++jobsDone;
        return 0;
    }
};

} // namespace

TEST_F(HttpJob, CompletionSetsThePoolFlagAndTellsTheMainWindow)
{
    RecordingWindow window;
    CWndBase::setMainWindow(&window);
    RequestPool::instance().completed = false;

    HttpRequest failing;
    failing.Start(server.url("/404"), "", -1, "");
    HttpRequest request;
    request.Start(server.url("/text"), "", -1, "");
    ASSERT_TRUE(request.succeeded());
    EXPECT_TRUE(RequestPool::instance().completed.load());

    auto end = Clock::now() + std::chrono::seconds(2);
    while (window.jobsDone.load() == 0 && Clock::now() < end)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::processEvents();
    EXPECT_EQ(window.jobsDone.load(), 1);
    CWndBase::setMainWindow(nullptr);
}

TEST_F(HttpJob, DownloadRateCapFromTheSettings)
{
    TestServer big;
    const std::string body(96 * 1024, 'z');
    big.http().Get("/big", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(body, "application/octet-stream");
    });
    ASSERT_TRUE(big.start());

    Config::instance().writeSetting("DownloadLimit", "48");
    HttpRequest capped;
    auto start = Clock::now();
    capped.Start(big.url("/big"), dir.file("capped.bin"), -1, "");
    double cappedSeconds = secondsSince(start);
    ASSERT_TRUE(capped.succeeded());
    EXPECT_EQ(TempDir::readFile(dir.file("capped.bin")).size(), body.size());
    EXPECT_GT(cappedSeconds, 1.2); // 96 KB at 48 KB/s

    Config::instance().writeSetting("DownloadLimit", "0");
    HttpRequest uncapped;
    start = Clock::now();
    uncapped.Start(big.url("/big"), dir.file("free.bin"), -1, "");
    ASSERT_TRUE(uncapped.succeeded());
    EXPECT_LT(secondsSince(start), 1.0);
}

TEST_F(HttpJob, HttpsNeedsATrustedCertificate)
{
    TestServer secure(netTestData() + "server.crt", netTestData() + "server.key");
    secure.http().Get("/text",
                      [](const httplib::Request&, httplib::Response& res) { res.set_content(Hello, "text/plain"); });
    ASSERT_TRUE(secure.start());

    HttpRequest untrusted;
    untrusted.Start(secure.url("/text"), "", -1, "");
    EXPECT_EQ(untrusted.state.load(), HttpRequest::Idle);

    HttpSession::instance().setCaFileForTests(netTestData() + "ca.crt");
    HttpRequest trusted;
    trusted.Start(secure.url("/text"), "", -1, "");
    EXPECT_TRUE(trusted.succeeded());
    EXPECT_EQ(trusted.response, Hello);
}
