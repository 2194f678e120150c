#include "catalogue/CatalogueHost.h"

namespace {
CatalogueHost* g_host = nullptr;
}

CatalogueHost* CatalogueHost::instance()
{
    return g_host;
}

void CatalogueHost::setInstance(CatalogueHost* host)
{
    g_host = host;
}
