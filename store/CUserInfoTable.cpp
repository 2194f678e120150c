#include "store/CUserInfoTable.h"

#include "store/CStore.h"

const char* const CUserInfoTable::CreateStatement
    = "create table '%s'(name text PRIMARY KEY,pwd text,thelastLogon BOOLEAN )";

CUserInfoTable::CUserInfoTable(CStore& store, std::string name)
    : CTableBase(store, std::move(name), CreateStatement)
{
}

bool CUserInfoTable::DeleteAccount(const std::string& account)
{
    if (!opened() || account.empty())
        return false;
    return Execute(CStore::Format("delete from %s where name='%q'", name().c_str(), account.c_str()));
}

bool CUserInfoTable::SaveLogon(const std::string& account, const std::string& token)
{
    Execute(CStore::Format("update %s set thelastLogon=%d", name().c_str(), 0));
    const bool known
        = RunStatement(CStore::Format("select * from %s where name='%q'", name().c_str(), account.c_str()));
    FreeResult();
    if (known)
        return Execute(
            CStore::Format(" update %s  set thelastLogon=1 where name='%q'", name().c_str(), account.c_str()));
    return Execute(
        CStore::Format(" insert into %s values('%q','%q','%d')", name().c_str(), account.c_str(), token.c_str(), 1));
}

bool CUserInfoTable::LastLogon(std::string& account, std::string& token)
{
    if (!RunStatement(CStore::Format("select * from %s where thelastLogon=%d", name().c_str(), 1)))
        return false;
    const char* storedName = Value(0, 0);
    const char* storedToken = Value(0, 1);
    account = storedName ? storedName : "";
    token = storedToken ? storedToken : "";
    FreeResult();
    return true;
}

void CUserInfoTable::LoadAccounts(std::map<std::string, std::string>& accounts)
{
    if (!RunStatement(CStore::Format("select * from %s", name().c_str())))
        return;
    while (NextRow()) {
        const std::string account = GetField(0);
        const std::string token = GetField(1);
        if (!account.empty() && !token.empty())
            accounts.emplace(account, token);
    }
}
