#include "dialogs/CSkinLoader.h"

#include "core/Config.h"
#include "dialogs/ISkinEngine.h"
#include "dialogs/ISkinTarget.h"
#include "platform/FileOps.h"
#include "res/Res.h"

#include <array>

namespace {

const std::array<CSkinLoader::Variant, CSkinLoader::VariantCount> kVariants{ {
    { "/DivOR.ssk", std::nullopt, "0", true },
    { "/DivOR-blue.ssk", std::nullopt, "1", false },
    { "/DivOR.ssk", 0x422C18u, "2", true },
    { "/DivOR-blue.ssk", 0x73D78Cu, "3", false },
    { "/DivOR-blue.ssk", 0xDE86FFu, "4", false },
    { "/DivOR-blue.ssk", 0x63A6FFu, "5", false },
} };

} // namespace

const CSkinLoader::Variant& CSkinLoader::variant(int index)
{
    return kVariants.at(size_t(index));
}

CSkinLoader::CSkinLoader(ISkinEngine& engine)
    : m_engine(engine)
{
}

CSkinLoader& CSkinLoader::instance()
{
    static CSkinLoader loader(ISkinEngine::instance());
    return loader;
}

ISkinTarget& CSkinLoader::defaultTarget()
{
    static SkinTint tint;
    return tint;
}

void CSkinLoader::startUp(ISkinTarget& target)
{
    instance().apply(StartUp, target);
}

void CSkinLoader::apply(int index, ISkinTarget& target)
{
    if (index != StartUp && (index < 0 || index >= VariantCount))
        return;
    Config& config = Config::instance();
    const std::string folder = config.programDir() + "skins";
    if (index != StartUp && m_lastIndex == index)
        return;
    m_lastIndex = index;
    if (!FileOps::isDirectory(folder))
        FileOps::makeSurePathExists(folder + "/");

    if (index == StartUp) {
        // Read as always, but start-up shows the dark skin whatever was picked last time.
        config.readSetting("Skin", "0");
        config.readSetting("uimod", "0");
        index = 0;
    }

    const Variant& v = variant(index);
    const std::string file = folder + v.file;
    config.darkSkin = v.dark;
    if (v.tint)
        target.setTintColour(*v.tint);

    if (v.dark && !FileOps::exists(file)) {
        const QByteArray builtin = Res::builtinSkin();
        if (!builtin.isEmpty())
            FileOps::writeFileAtomic(file, builtin.toStdString());
    }

    bool loaded = m_engine.loadSkinFile(file);
    if (!loaded && v.dark)
        loaded = m_engine.loadBuiltinSkin();

    if (!v.tint)
        target.setTintColour(m_engine.colour(ISkinEngine::WindowColour));

    if (loaded) {
        m_engine.tint(target.tintColour(), 1.0, 0);
        config.writeSetting("Skin", v.skinValue);
        m_engine.takeEffect(0);
    }
    config.skinLoaded = loaded;
}
