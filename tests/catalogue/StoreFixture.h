#pragma once

#include "CatalogueFixture.h"
#include "catalogue/CatalogueHost.h"
#include "catalogue/GameRecord.h"
#include "core/Config.h"
#include "store/CLocalGameTable.h"
#include "store/CStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <functional>

// Records what the catalogue asks of the windows.
class RecordingHost : public CatalogueHost
{
public:
    void refillCatalogueTree() override { ++refills; }
    void showInGamePanel(GameRecord* list) override { gamePanelSources.push_back(list); }
    void redrawGamePanel() override { ++gamePanelRedraws; }
    void showInSmartPanel(GameRecord* list) override { smartPanelSources.push_back(list); }
    bool gamePanelActive() const override { return panelActive; }
    void localGamesChanged(const GameRecord& record) override { changed.push_back(record); }

    int refills = 0;
    int gamePanelRedraws = 0;
    bool panelActive = true;
    std::vector<GameRecord*> gamePanelSources;
    std::vector<GameRecord*> smartPanelSources;
    std::vector<GameRecord> changed;
};

// The process-wide store lives in a folder of its own for the whole test run; each test starts
// with empty tables, a fresh program directory and a recording host.
class StoreTest : public CatalogueTest
{
protected:
    void SetUp() override
    {
        static QTemporaryDir storeDir;
        FileOps::setProgramDirForTests(storeDir.path().toStdString() + "/");
        CStore& store = CStore::instance();
        store.OpenStartupTables();
        CatalogueTest::SetUp();
        for (const char* name : { "LocalGames", "SmartPanel" })
            store.Execute(*store.FindTable(name), std::string("delete from ") + name);
        Config::instance().setCachePath(dir.path() + "cache/");
        CatalogueHost::setInstance(&host);
    }
    void TearDown() override
    {
        CatalogueHost::setInstance(nullptr);
        Config::instance().online = false;
        CatalogueTest::TearDown();
    }

    CLocalGameTable& localTable() { return *CStore::instance().Find<CLocalGameTable>("LocalGames"); }

    // A row with a chosen time, so that "newest first" is deterministic.
    void insertRow(int contentid, const std::string& name, int urltype, const std::string& timer,
                   const std::string& url = {})
    {
        CStore& store = CStore::instance();
        const std::string u = url.empty() ? "/games/" + std::to_string(contentid) + ".swf" : url;
        store.Execute(localTable(),
                      CStore::Format("insert into LocalGames values('%d','%q','%q','w','p','%d','0','%d','1','%q')",
                                     contentid, name.c_str(), u.c_str(), contentid, urltype, timer.c_str()));
    }

    int rowCount(const std::string& where = {})
    {
        CStore& store = CStore::instance();
        CLocalGameTable& table = localTable();
        if (!store.RunQuery(table, "select * from LocalGames " + where))
            return 0;
        const int rows = table.rowCount();
        store.FreeResult(table);
        return rows;
    }

    // Runs the event loop until the condition holds or the time is up.
    static bool waitFor(const std::function<bool()>& condition, int ms = 5000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!condition()) {
            if (timer.elapsed() > ms)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return true;
    }

    RecordingHost host;
};
