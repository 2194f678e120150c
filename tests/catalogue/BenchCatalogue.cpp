#include "catalogue/CategoryFile.h"
#include "catalogue/LocalGames.h"
#include "catalogue/RecordTrees.h"
#include "platform/FileOps.h"
#include "store/CLocalGameTable.h"
#include "store/CStore.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <json/reader.h>
#include <memory>

namespace {

// A category file of about 100 KB: categories of 60 games with Chinese names.
std::string categoryText()
{
    std::string text = "{";
    int content = 1000;
    for (int c = 0; text.size() < 100 * 1024 - 200; ++c) {
        if (c)
            text += ",";
        const std::string n = std::to_string(c);
        text.append("\"").append(n).append("\":{\"分类").append(n).append("\":[");
        for (int g = 0; g < 60 && text.size() < 100 * 1024 - 200; ++g) {
            if (g)
                text += ",";
            const std::string id = std::to_string(content);
            text.append("{\"b\":\"小游戏名称").append(std::to_string(g)).append("\",\"c\":\"games/flash/");
            text.append(id).append(".swf\",\"d\":").append(id).append("}");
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

// 255 local games (the table's cap) spread over the 17 categories.
void BM_BuildLocalGameGroups(benchmark::State& state)
{
    static QTemporaryDir dir;
    FileOps::setProgramDirForTests(dir.path().toStdString() + "/");
    CStore& store = CStore::instance();
    store.OpenStartupTables();
    CTableBase& table = *store.FindTable("LocalGames");
    store.Execute(table, "delete from LocalGames");
    store.Execute(table, "begin");
    for (int i = 0; i < 255; ++i) {
        char timer[32];
        std::snprintf(timer, sizeof timer, "2024-01-01 10:%02d:%02d", i / 60, i % 60);
        store.Execute(table,
                      CStore::Format("insert into LocalGames values('%d','小游戏%d','%s/games/flash/%d.swf','w',"
                                     "'%s/games/image/%d.jpg','%d','0','%d','1','%s')",
                                     i, i, dir.path().toUtf8().constData(), i, dir.path().toUtf8().constData(), i,
                                     1000 + i, i % 17, timer));
    }
    store.Execute(table, "commit");
    for (auto _ : state)
        LocalGames::BuildLocalGameGroups();
    state.counters["children"] = static_cast<double>(RecordTrees::instance().localGames.children.size());
}

} // namespace

BENCHMARK(BM_BuildLocalGameGroups)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareJsonParse)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CategoryFileIntoTree)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
