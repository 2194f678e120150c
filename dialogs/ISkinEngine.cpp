#include "dialogs/ISkinEngine.h"

#include "dialogs/CSkinEngine.h"

namespace {
ISkinEngine* g_installed = nullptr;
}

ISkinEngine& ISkinEngine::instance()
{
    static CSkinEngine ours;
    return g_installed ? *g_installed : ours;
}

void ISkinEngine::setInstance(ISkinEngine* engine)
{
    g_installed = engine;
}
