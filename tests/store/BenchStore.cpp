// The store's cost with and without the page cipher: the same workloads on an enciphered and
// on a plain file, in the same run.
#include "catalogue/GameRecord.h"
#include "platform/FileOps.h"
#include "store/CStore.h"
#include "store/CWebHistroyTable.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>

namespace {

struct History
{
    explicit History(bool enciphered)
    {
        const std::string path = dir.path().toStdString() + '/';
        FileOps::setProgramDirForTests(path); // no page template: the fixed head
        store = std::make_unique<CStore>(path + "resdata.db", enciphered);
        store->OpenTable("webhistroy");
        table = store->Find<CWebHistroyTable>("webhistroy");
    }

    void fill(int rows)
    {
        store->Execute(*table, "BEGIN");
        for (int i = 0; i < rows; ++i) {
            store->Execute(*table,
                           CStore::Format("insert into webhistroy values('1','page %d','http://portal/page/%d',"
                                          "'//','pics/%d.png','%d','0','3','%d','2020-01-01 00:%02d:%02d')",
                                          i, i, i, i, i % 9 + 1, i / 60 % 60, i % 60));
        }
        store->Execute(*table, "COMMIT");
    }

    QTemporaryDir dir;
    std::unique_ptr<CStore> store;
    CWebHistroyTable* table = nullptr;
};

// 1000 capped visits on a full table and 10 page builds.
void MixedWorkload(benchmark::State& state)
{
    History history(state.range(0) != 0);
    history.fill(255);
    int visit = 0;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i, ++visit) {
            history.table->AddPageVisit("http://portal/visit/" + std::to_string(visit), "a visited page");
            if (i % 100 == 99)
                benchmark::DoNotOptimize(history.table->BuildHistoryPage());
        }
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}

// The same mixed workload on both files in alternating slices, so that both meet the same disk
// and machine load; the counters give each file's share and their ratio.
void MixedWorkloadSideBySide(benchmark::State& state)
{
    History enciphered(true);
    History plain(false);
    enciphered.fill(255);
    plain.fill(255);
    double seconds[2] = { 0, 0 };
    int visit = 0;
    for (auto _ : state) {
        for (int slice = 0; slice < 10; ++slice, visit += 100) {
            for (int which = 0; which < 2; ++which) {
                History& history = which == 0 ? enciphered : plain;
                const auto start = std::chrono::steady_clock::now();
                for (int i = 0; i < 100; ++i)
                    history.table->AddPageVisit("http://portal/visit/" + std::to_string(visit + i), "a page");
                benchmark::DoNotOptimize(history.table->BuildHistoryPage());
                seconds[which] += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            }
        }
    }
    state.counters["enciphered_s"] = seconds[0];
    state.counters["plain_s"] = seconds[1];
    state.counters["ratio"] = seconds[1] > 0 ? seconds[0] / seconds[1] : 0;
}

void BuildHistoryPage(benchmark::State& state)
{
    History history(state.range(0) != 0);
    history.fill(255);
    for (auto _ : state)
        benchmark::DoNotOptimize(history.table->BuildHistoryPage());
}

// Inserts, 500 to a transaction.
void Insert(benchmark::State& state)
{
    History history(state.range(0) != 0);
    int row = 0;
    for (auto _ : state) {
        history.store->Execute(*history.table, "BEGIN");
        for (int i = 0; i < 500; ++i, ++row) {
            history.store->Execute(*history.table,
                                   CStore::Format("insert into webhistroy values('1','page','http://p/%d','//','',"
                                                  "'-1','0','0','1','2020-01-01 00:00:00')",
                                                  row));
        }
        history.store->Execute(*history.table, "COMMIT");
    }
    state.SetItemsProcessed(row);
}

// A full scan of 20000 rows from a cold page cache.
void Query(benchmark::State& state)
{
    History history(state.range(0) != 0);
    history.fill(20000);
    for (auto _ : state) {
        history.store->Execute(*history.table, "PRAGMA shrink_memory");
        history.table->SortedQuery(2);
        benchmark::DoNotOptimize(history.table->rowCount());
        history.store->FreeResult(*history.table);
    }
    state.SetItemsProcessed(state.iterations() * 20000);
}

} // namespace

// Argument 1: enciphered, 0: plain.
BENCHMARK(MixedWorkload)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(MixedWorkloadSideBySide)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BuildHistoryPage)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(Insert)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(Query)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
