#include "NetTestSupport.h"
#include "core/Config.h"
#include "net/HttpRequest.h"
#include "net/RequestPool.h"
#include "platform/FileOps.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

using Clock = std::chrono::steady_clock;

namespace {

constexpr size_t BigSize = size_t(64) << 20;
constexpr size_t CappedSize = size_t(5) << 20;

const std::string& block()
{
    static const std::string data(1 << 20, 'q');
    return data;
}

// One loopback server for every benchmark: a small text and two streamed files.
TestServer& server()
{
    static TestServer* s = [] {
        auto* t = new TestServer;
        t->http().Get("/small", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(100, 's'), "text/plain");
        });
        for (auto [path, size] : { std::pair<const char*, size_t>{ "/big", BigSize }, { "/capped", CappedSize } }) {
            t->http().Get(path, [size](const httplib::Request&, httplib::Response& res) {
                res.set_content_provider(size, "application/octet-stream",
                                         [](size_t offset, size_t length, httplib::DataSink& sink) {
                                             size_t n = std::min(length, block().size() - offset % block().size());
                                             return sink.write(block().data() + offset % block().size(), n);
                                         });
            });
        }
        t->start();
        return t;
    }();
    return *s;
}

QTemporaryDir& scratch()
{
    static QTemporaryDir* dir = new QTemporaryDir;
    return *dir;
}

std::string scratchFile(const char* name)
{
    return scratch().path().toStdString() + "/" + name;
}

void setDownloadLimit(const char* value)
{
    if (value)
        Config::instance().writeSetting("DownloadLimit", value);
    else
        FileOps::remove(Config::instance().settingsPath()); // the built-in default
}

void BM_SmallGetJob(benchmark::State& state)
{
    const std::string url = server().url("/small");
    for (auto _ : state) {
        HttpRequest request;
        request.Start(url, "", -1, "");
        if (!request.succeeded())
            state.SkipWithError("job failed");
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SmallGetJob)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_StartToFirstByte(benchmark::State& state)
{
    const std::string url = server().url("/small");
    for (auto _ : state) {
        HttpRequest request;
        auto start = Clock::now();
        request.Start(url, "", 0, "");
        while (request.received.load() == 0 && request.state.load() == HttpRequest::Running)
            std::this_thread::yield();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        request.Stop();
    }
}
BENCHMARK(BM_StartToFirstByte)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_PoolDispatchTenReplies(benchmark::State& state)
{
    RequestPool pool;
    for (int n = 1; n <= RequestPool::SlotCount; ++n)
        pool.Post(1, "", ""); // keys only
    size_t calls = 0;
    pool.RegisterHandler(1, [&calls](const std::string& reply) { calls += reply.size(); });
    for (auto _ : state) {
        for (int i = 0; i < RequestPool::SlotCount; ++i) {
            HttpRequest* request = pool.slot(i);
            request->response = "http://ads.example/reply";
            request->doneCode = HttpRequest::DoneCode;
            request->state = HttpRequest::Finished;
        }
        auto start = Clock::now();
        pool.Dispatch();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    benchmark::DoNotOptimize(calls);
}
BENCHMARK(BM_PoolDispatchTenReplies)->UseManualTime()->Unit(benchmark::kNanosecond);

// Ours and the curl program alternately, so that both see the same load of the machine; the
// fastest run of each is the least disturbed one.
void BM_Download64MiBRatioToCurlProgram(benchmark::State& state)
{
    setDownloadLimit("0");
    const std::string command = "curl -s -f -o '" + scratchFile("cli.bin") + "' '" + server().url("/big") + "'";
    double ours = 0;
    double theirs = 0;
    double oursBest = 1e9;
    double theirsBest = 1e9;
    for (auto _ : state) {
        // Both write a new file, as a game download does.
        FileOps::remove(scratchFile("ours.bin"));
        FileOps::remove(scratchFile("cli.bin"));
        HttpRequest request;
        auto start = Clock::now();
        request.Start(server().url("/big"), scratchFile("ours.bin"), -1, "");
        double one = std::chrono::duration<double>(Clock::now() - start).count();
        ours += one;
        oursBest = std::min(oursBest, one);
        start = Clock::now();
        int status = std::system(command.c_str());
        one = std::chrono::duration<double>(Clock::now() - start).count();
        theirs += one;
        theirsBest = std::min(theirsBest, one);
        if (!request.succeeded() || status != 0)
            state.SkipWithError("download failed");
    }
    state.counters["ours_ms"] = ours * 1000 / state.iterations();
    state.counters["curl_ms"] = theirs * 1000 / state.iterations();
    state.counters["ratio"] = ours / theirs;
    state.counters["best_ratio"] = oursBest / theirsBest;
}
BENCHMARK(BM_Download64MiBRatioToCurlProgram)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_Download5MiBDefaultCap(benchmark::State& state)
{
    setDownloadLimit(nullptr);
    const std::string target = scratchFile("capped.bin");
    double seconds = 0;
    for (auto _ : state) {
        HttpRequest request;
        auto start = Clock::now();
        request.Start(server().url("/capped"), target, -1, "");
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        if (!request.succeeded())
            state.SkipWithError("download failed");
    }
    state.counters["KBps"] = double(CappedSize) * state.iterations() / 1024.0 / seconds;
}
BENCHMARK(BM_Download5MiBDefaultCap)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    FileOps::setProgramDirForTests(scratch().path().toStdString());
    Config::instance().online = true;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
