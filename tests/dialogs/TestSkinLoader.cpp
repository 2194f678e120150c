#include "core/Config.h"
#include "dialogs/CSkinEngine.h"
#include "dialogs/CSkinLoader.h"
#include "dialogs/ISkinTarget.h"
#include "platform/IniProfile.h"
#include "res/Res.h"
#include "tests/dialogs/SkinTestSupport.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

// Records the engine calls in order; loads succeed as told.
class RecordingEngine : public ISkinEngine
{
public:
    mutable std::vector<std::string> calls;
    bool fileLoads = true;
    bool builtinLoads = true;
    uint32_t own = 0x2D2826;

    bool loadSkinFile(const std::string& path) override
    {
        calls.push_back("load " + path.substr(path.rfind('/') + 1));
        return fileLoads;
    }
    bool loadBuiltinSkin() override
    {
        calls.emplace_back("builtin");
        return builtinLoads;
    }
    uint32_t colour(int number) const override
    {
        calls.push_back("colour " + std::to_string(number));
        return own;
    }
    void tint(uint32_t colour, double strength, int flags) override
    {
        char text[40];
        std::snprintf(text, sizeof text, "tint %06X %.1f %d", colour, strength, flags);
        calls.emplace_back(text);
    }
    void takeEffect(int flags) override { calls.push_back("effect " + std::to_string(flags)); }
    void skinWindow(QWidget*, int, int) override { }
    void setControlText(QWidget*, const std::string&) override { }
    void setControlFlag(QWidget*, int) override { }
    void releaseEdit(QWidget*) override { }
    void hookEdit(QWidget*, int, int) override { }
};

class SkinLoaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FileOps::setProgramDirForTests(dir.path());
        Config::instance().skinLoaded = false;
        Config::instance().darkSkin = false;
    }
    void TearDown() override
    {
        qApp->setStyleSheet(QString());
        QApplication::setPalette(QPalette());
    }
    std::string skinValue() const
    {
        return IniProfile::readString(dir.file("setting.ini"), "PUBLISH", "Skin", "<none>");
    }

    TempDir dir;
    SkinTint target;
};

} // namespace

TEST_F(SkinLoaderTest, FirstStartWritesTheBuiltInDarkSkinAndStoresZero)
{
    CSkinEngine engine;
    CSkinLoader loader(engine);
    loader.apply(CSkinLoader::StartUp, target);

    EXPECT_TRUE(FileOps::isDirectory(dir.path() + "skins"));
    EXPECT_EQ(TempDir::readFile(dir.file("skins/DivOR.ssk")), Res::builtinSkin().toStdString());
    EXPECT_FALSE(FileOps::exists(dir.file("skins/DivOR-blue.ssk")));
    EXPECT_EQ(skinValue(), "0");
    EXPECT_TRUE(Config::instance().skinLoaded);
    EXPECT_TRUE(Config::instance().darkSkin);
    EXPECT_EQ(target.tintColour(), engine.colour(15)) << "tinted with its own colour";
    EXPECT_EQ(engine.colour(15), 0x2D2826u);
}

TEST_F(SkinLoaderTest, EachVariantCallsTheEngineInTheLoadersOrder)
{
    const struct
    {
        int index;
        bool fileLoads;
        bool builtinLoads;
        std::vector<std::string> calls;
        const char* stored;
        bool loaded;
        uint32_t tint;
    } cases[] = {
        { 0, true, true, { "load DivOR.ssk", "colour 15", "tint 2D2826 1.0 0", "effect 0" }, "0", true, 0x2D2826 },
        { 1, true, true, { "load DivOR-blue.ssk", "colour 15", "tint 2D2826 1.0 0", "effect 0" }, "1", true, 0x2D2826 },
        { 2, true, true, { "load DivOR.ssk", "tint 422C18 1.0 0", "effect 0" }, "2", true, 0x422C18 },
        { 3, true, true, { "load DivOR-blue.ssk", "tint 73D78C 1.0 0", "effect 0" }, "3", true, 0x73D78C },
        { 4, true, true, { "load DivOR-blue.ssk", "tint DE86FF 1.0 0", "effect 0" }, "4", true, 0xDE86FF },
        { 5, true, true, { "load DivOR-blue.ssk", "tint 63A6FF 1.0 0", "effect 0" }, "5", true, 0x63A6FF },
        // a broken dark file: the built-in copy
        { 2, false, true, { "load DivOR.ssk", "builtin", "tint 422C18 1.0 0", "effect 0" }, "2", true, 0x422C18 },
        // nothing loads: no tint, no effect, nothing stored
        { 0, false, false, { "load DivOR.ssk", "builtin", "colour 15" }, "<none>", false, 0x2D2826 },
        // the blue skin has no built-in copy
        { 4, false, true, { "load DivOR-blue.ssk" }, "<none>", false, 0xDE86FF },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        TempDir fresh;
        FileOps::setProgramDirForTests(fresh.path());
        RecordingEngine engine;
        engine.fileLoads = c.fileLoads;
        engine.builtinLoads = c.builtinLoads;
        CSkinLoader loader(engine);
        SkinTint tint;
        loader.apply(c.index, tint);
        EXPECT_EQ(engine.calls, c.calls);
        EXPECT_EQ(IniProfile::readString(fresh.file("setting.ini"), "PUBLISH", "Skin", "<none>"), c.stored);
        EXPECT_EQ(Config::instance().skinLoaded, c.loaded);
        EXPECT_EQ(Config::instance().darkSkin, c.index == 0 || c.index == 2);
        EXPECT_EQ(tint.tintColour(), c.tint);
    }
}

TEST_F(SkinLoaderTest, TheSameIndexTwiceDoesNothingButStartUpAlwaysApplies)
{
    RecordingEngine engine;
    CSkinLoader loader(engine);
    loader.apply(4, target);
    engine.calls.clear();
    loader.apply(4, target);
    EXPECT_TRUE(engine.calls.empty());

    loader.apply(CSkinLoader::StartUp, target);
    EXPECT_EQ(engine.calls.front(), "load DivOR.ssk") << "start-up shows the dark skin whatever was picked";
    EXPECT_EQ(loader.lastIndex(), CSkinLoader::StartUp);
    engine.calls.clear();
    loader.apply(CSkinLoader::StartUp, target);
    EXPECT_FALSE(engine.calls.empty());
    engine.calls.clear();
    loader.apply(0, target);
    EXPECT_FALSE(engine.calls.empty()) << "start-up is remembered as -1, so picking black applies";

    engine.calls.clear();
    loader.apply(6, target);
    loader.apply(-2, target);
    EXPECT_TRUE(engine.calls.empty()) << "no such variant";
}

TEST_F(SkinLoaderTest, StartUpAfterStrawberryAppliesBlackAgain)
{
    copyShippedSkin(dir, "DivOR-blue.ssk");
    CSkinEngine engine;
    {
        CSkinLoader earlierRun(engine);
        earlierRun.apply(4, target);
        EXPECT_EQ(skinValue(), "4");
        EXPECT_EQ(target.tintColour(), 0xDE86FFu);
        EXPECT_FALSE(Config::instance().darkSkin);
    }
    CSkinLoader loader(engine);
    loader.apply(CSkinLoader::StartUp, target);
    EXPECT_EQ(skinValue(), "0");
    EXPECT_TRUE(Config::instance().darkSkin);
    EXPECT_EQ(engine.colour(15), 0x2D2826u);
}

TEST_F(SkinLoaderTest, AnExistingDarkFileIsNotOverwritten)
{
    FileOps::makeSurePathExists(dir.path() + "skins/");
    const std::string own = "[skin]\nname=own\ndark=1\n[colours]\n15=#102030\n[style]\n";
    TempDir::writeFile(dir.file("skins/DivOR.ssk"), own);
    CSkinEngine engine;
    CSkinLoader loader(engine);
    loader.apply(0, target);
    EXPECT_EQ(TempDir::readFile(dir.file("skins/DivOR.ssk")), own);
    EXPECT_EQ(engine.colour(15), 0x302010u);
    EXPECT_EQ(target.tintColour(), 0x302010u);
}

TEST_F(SkinLoaderTest, AFileWhereTheSkinsFolderBelongsIsLeftAndTheBuiltInSkinStillShows)
{
    TempDir::writeFile(dir.file("skins"), "not a folder");
    CSkinEngine engine;
    CSkinLoader loader(engine);
    loader.apply(0, target);
    EXPECT_EQ(TempDir::readFile(dir.file("skins")), "not a folder");
    EXPECT_TRUE(Config::instance().skinLoaded);
    EXPECT_EQ(skinValue(), "0");
}
