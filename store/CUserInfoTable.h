#pragma once

#include "store/CTableBase.h"

#include <map>
#include <string>

// "UserInfo": the community accounts that logged on from this machine, one marked as the last.
class CUserInfoTable : public CTableBase
{
public:
    static const char* const CreateStatement;

    CUserInfoTable(CStore& store, std::string name);

    bool DeleteAccount(const std::string& name);
    // Marks the account as the last one; a known account keeps its stored token.
    bool SaveLogon(const std::string& name, const std::string& token);
    // The account marked last.
    bool LastLogon(std::string& name, std::string& token);
    // Every account with a name and a token; a name met twice keeps its first token.
    void LoadAccounts(std::map<std::string, std::string>& accounts);
};
