#include "OnlineTimeStep.h"

#include "Addresses.h"
#include "Config.h"

OnlineTimeStep::OnlineTimeStep(OnlineTimeHost& host)
    : m_host(host)
{
}

void OnlineTimeStep::tick()
{
    m_linkCounter += Advance;
    if (m_linkCounter > LinkPeriod) {
        m_linkCounter = 0;
        m_host.rotateTextLink();
    }
    m_advertCounter += Advance;
    if (m_advertCounter > AdvertPeriod) {
        m_advertCounter = 0;
        m_host.queueRequest(hourlyAdvertUrl(), AdvertHandlerKey);
    }
}

std::string OnlineTimeStep::hourlyAdvertUrl()
{
    const Config& config = Config::instance();
    std::string url = Addresses::instance().advertising + "&id=ask";
    if (config.loggedOn)
        url += "&userid=" + config.userId + "&client=corvan";
    return url;
}
