#include "catalogue/CategoryFile.h"
#include "catalogue/RecordTrees.h"
#include "platform/FileOps.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <json/reader.h>
#include <memory>

namespace {

// A category file of about 100 KB: 20 categories of games with Chinese names.
std::string categoryText()
{
    std::string text = "{";
    int content = 1000;
    for (int c = 0; text.size() < 100 * 1024 - 200; ++c) {
        if (c)
            text += ",";
        text += "\"" + std::to_string(c) + "\":{\"分类" + std::to_string(c) + "\":[";
        for (int g = 0; g < 60 && text.size() < 100 * 1024 - 200; ++g) {
            if (g)
                text += ",";
            text += "{\"b\":\"小游戏名称" + std::to_string(g) + "\",\"c\":\"games/flash/" + std::to_string(content)
                + ".swf\",\"d\":" + std::to_string(content) + "}";
            ++content;
        }
        text += "]}";
    }
    text += "}";
    return text;
}

struct BenchFile
{
    BenchFile()
    {
        path = dir.path().toStdString() + "/gametype.json";
        FileOps::writeFileAtomic(path, categoryText());
    }
    QTemporaryDir dir;
    std::string path;
};

BenchFile& benchFile()
{
    static BenchFile file;
    return file;
}

void BM_BareJsonParse(benchmark::State& state)
{
    const std::string& path = benchFile().path;
    for (auto _ : state) {
        std::string text;
        FileOps::readFile(path, text, CategoryFile::MaxBytes);
        Json::CharReaderBuilder builder;
        const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        Json::Value root;
        std::string errors;
        benchmark::DoNotOptimize(reader->parse(text.data(), text.data() + text.size(), &root, &errors));
    }
    state.SetBytesProcessed(state.iterations() * 100 * 1024);
}

void BM_CategoryFileIntoTree(benchmark::State& state)
{
    const std::string& path = benchFile().path;
    for (auto _ : state) {
        GameRecord catalogue;
        benchmark::DoNotOptimize(CategoryFile::Parse(path, catalogue));
    }
    state.SetBytesProcessed(state.iterations() * 100 * 1024);
}

} // namespace

BENCHMARK(BM_BareJsonParse)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CategoryFileIntoTree)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
