#pragma once

#include "FormData.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// Everything the portal remembers: accounts and logon sessions, uploaded battle reports and
// feedback, the advert slots, the automatic-download list, the offered update and the fault
// modes. With a data folder, accounts, reports and feedback survive a restart and the folder's
// "portal.json" presets slots, downloads, update and faults. Safe to use from server threads.
class PortalState
{
public:
    enum class FaultMode { Delay, Drop, Status500, Truncate, InvalidJson };
    struct Fault
    {
        std::string role; // "portal", "assets", "community", or empty for any
        std::string path; // request path, matched exactly
        std::string match; // text the path-with-query must contain (may be empty)
        FaultMode mode = FaultMode::Delay;
        int ms = 0; // delay
        int remaining = -1; // requests left to hit; -1 for ever
    };
    struct Report
    {
        int id = 0;
        std::string user, subject, message, gameUrl, time;
        std::string picture; // file name under the data folder's "attachment" folder, or empty
    };
    struct Version
    {
        int major = 1, minor = 0, update = 1;
    };

    explicit PortalState(std::string dataDir);

    // Accounts. A logon with an unknown name creates the account (a demo community); a known
    // account must give its password, unless it was made by createUser and has none yet.
    std::string createUser(const std::string& mac);
    bool logon(const std::string& name, const std::string& password, std::string& session, std::string& error);
    bool registerUser(const std::string& name, const std::string& password, std::string& session, std::string& error);
    std::string userOfSession(const std::string& session) const;
    void endSession(const std::string& session);

    int addReport(Report report, const std::string& pictureBytes);
    std::vector<Report> reports(const std::string& user) const; // newest first; empty user: all
    std::optional<std::string> attachment(const std::string& name) const;

    void addFeedback(const FormData& form);
    std::vector<FormData> feedback() const;

    bool slotOn(const std::string& slot) const;
    void setSlot(const std::string& slot, bool on);

    std::optional<std::vector<int>> autodown() const; // nothing: the list is switched off
    void setAutodown(std::optional<std::vector<int>> ids);

    Version version() const;
    void setVersion(Version v);

    void addFault(const Fault& fault);
    void clearFaults();
    // The first fault that applies to a request; counts it down.
    std::optional<Fault> takeFault(const std::string& role, const std::string& path, const std::string& target);
    static std::optional<FaultMode> faultMode(const std::string& name);
    static std::string faultModeName(FaultMode mode);

    const std::string& dataDir() const { return m_dataDir; }

private:
    void loadConfig();
    void loadUsers();
    void saveUsers() const;
    void loadReports();
    std::string newSession(const std::string& user);

    std::string m_dataDir;
    mutable std::mutex m_mutex;
    std::map<std::string, std::string> m_users; // name -> password (empty: not set yet)
    std::map<std::string, std::string> m_sessions; // cookie value -> name
    std::vector<Report> m_reports;
    std::map<std::string, std::string> m_memoryAttachments; // without a data folder
    std::vector<FormData> m_feedback;
    std::map<std::string, bool> m_slots;
    std::optional<std::vector<int>> m_autodown;
    Version m_version;
    std::vector<Fault> m_faults;
    int m_guestCounter = 0;
};
