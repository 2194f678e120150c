#include "store/CLogonMemory.h"

#include "core/Addresses.h"
#include "core/Config.h"
#include "core/Identity.h"
#include "store/CStore.h"
#include "store/CUserInfoTable.h"
#include "store/ILogonHost.h"

CLogonMemory::CLogonMemory(CStore& store, ILogonHost& host)
    : m_store(store)
    , m_host(host)
{
}

std::string CLogonMemory::MachineToken()
{
    return Identity::mac() + TokenSuffix;
}

void CLogonMemory::StartUpLogon()
{
    m_host.queueRequest(LogonStateRequest, Addresses::instance().userStatistics);
    Config& config = Config::instance();
    if (config.readSetting("AutoLogon", "") != "1")
        return;
    std::string name;
    std::string token;
    auto* users = m_store.Find<CUserInfoTable>("UserInfo");
    if (users && users->LastLogon(name, token) && !name.empty() && !token.empty() && m_host.mainWindowExists()) {
        config.userId = name;
        config.userDetail = token;
        m_host.runLogonStep(name, token);
        return;
    }
    m_host.queueRequest(CreateUserRequest, Addresses::instance().userCreation + Identity::mac());
}

void CLogonMemory::OnLogonState(const std::string& reply)
{
    Config& config = Config::instance();
    if (reply.empty() || reply.starts_with("no")) {
        config.loggedOn = false;
    } else if (reply.starts_with("yes")) {
        config.loggedOn = true;
        const size_t first = reply.find('|');
        if (first != std::string::npos) {
            const size_t second = reply.find('|', first + 1);
            config.userId
                = reply.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
        }
    } else {
        config.loggedOn = true;
        // Without an account there is nothing to remember (the reply came before any logon).
        auto* users = m_store.Find<CUserInfoTable>("UserInfo");
        if (users && !config.userId.empty())
            users->SaveLogon(config.userId, config.userDetail);
        config.writeSetting("AutoLogon", m_host.rememberChecked() ? "1" : "0");
    }
    if (config.loggedOn)
        m_host.setAccountCaption(config.userId + " ", true);
    else
        m_host.setAccountCaption(NoAccountCaption, false);
    m_host.postLogonChanged();
    m_host.reloadLogonPage();
}

void CLogonMemory::OnCreateUser(const std::string& reply)
{
    Config& config = Config::instance();
    config.userId = reply;
    config.userDetail = MachineToken();
    m_host.runLogonStep(config.userId, config.userDetail);
}
