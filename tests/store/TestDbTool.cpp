#include "catalogue/GameRecord.h"
#include "store/CLocalGameTable.h"
#include "tests/store/StoreFixture.h"

#include <QProcess>
#include <QStringList>

namespace {

struct ToolRun
{
    int exitCode = -1;
    std::string out;
};

ToolRun run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    return { process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
             process.readAllStandardOutput().toStdString() };
}

QString q(const std::string& path)
{
    return QString::fromStdString(path);
}

} // namespace

using DbTool = StoreFixture;

TEST_F(DbTool, DecryptGivesAFileTheSqliteProgramReadsAndEncryptGoesBack)
{
    GameRecord game;
    game.url = "games/tool.swf";
    game.name = "tool-game";
    ASSERT_TRUE(table<CLocalGameTable>("LocalGames").RecordVisit(game));
    store.reset();

    const QString tool = QStringLiteral(PELO_DB_TOOL);
    const std::string plain = dir.file("plain.db");
    ASSERT_EQ(run(tool, { QStringLiteral("decrypt"), q(dir.file("resdata.db")), q(plain) }).exitCode, 0);
    EXPECT_EQ(TempDir::readFile(plain).substr(0, 15), "SQLite format 3");
    const ToolRun check = run(QStringLiteral("sqlite3"),
                              { q(plain),
                                QStringLiteral("PRAGMA integrity_check; SELECT name "
                                               "FROM LocalGames;") });
    EXPECT_EQ(check.out, "ok\ntool-game\n");

    // The output is never overwritten.
    EXPECT_EQ(run(tool, { QStringLiteral("decrypt"), q(dir.file("resdata.db")), q(plain) }).exitCode, 1);

    const std::string again = dir.file("again.db");
    ASSERT_EQ(run(tool, { QStringLiteral("encrypt"), q(plain), q(again) }).exitCode, 0);
    EXPECT_EQ(TempDir::readFile(again).find("SQLite format 3"), std::string::npos);
    const ToolRun dump = run(tool, { QStringLiteral("dump"), q(again) });
    EXPECT_EQ(dump.exitCode, 0);
    EXPECT_NE(dump.out.find("== LocalGames ==\ni_index\tname\turl\t"), std::string::npos);
    EXPECT_NE(dump.out.find("tool-game\tgames/tool.swf"), std::string::npos);
    EXPECT_NE(dump.out.find("== webhistroy ==\n"), std::string::npos);

    const ToolRun count
        = run(tool, { QStringLiteral("sql"), q(again), QStringLiteral("select count(*) from LocalGames") });
    EXPECT_EQ(count.out, "count(*)\n1\n");

    EXPECT_EQ(run(tool, { QStringLiteral("dump"), q(plain) }).exitCode, 1); // a plain file is not ours

    // A failed copy leaves no output behind that would block the next attempt.
    const std::string copy = dir.file("copy.db");
    EXPECT_EQ(run(tool, { QStringLiteral("decrypt"), q(plain), q(copy) }).exitCode, 1);
    EXPECT_EQ(run(tool, { QStringLiteral("decrypt"), q(dir.file("missing.db")), q(copy) }).exitCode, 1);
    EXPECT_FALSE(FileOps::exists(copy));
    EXPECT_EQ(run(tool, { QStringLiteral("decrypt"), q(again), q(copy) }).exitCode, 0);
    EXPECT_EQ(run(tool, { QStringLiteral("nonsense") }).exitCode, 2);
}
