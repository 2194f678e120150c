#pragma once

#include <string>

class CStore;
class ILogonHost;

// The automatic logon at start-up and the handling of the logon-state and create-user replies.
// The logon state itself is the configuration record's: userId is the account name, userDetail
// its logon token, loggedOn the flag.
class CLogonMemory
{
public:
    // HTTP request kinds of the two requests.
    static constexpr int LogonStateRequest = 5;
    static constexpr int CreateUserRequest = 8;
    // Appended to the adapter address to make this machine's logon token.
    static constexpr const char* TokenSuffix = "wvhzpk";
    // The caption when nobody is logged on.
    static constexpr const char* NoAccountCaption = "          ";

    CLogonMemory(CStore& store, ILogonHost& host);

    void StartUpLogon();
    void OnLogonState(const std::string& reply);
    void OnCreateUser(const std::string& reply);

    static std::string MachineToken();

private:
    CStore& m_store;
    ILogonHost& m_host;
};
