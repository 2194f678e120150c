#pragma once

#include "Catalogue.h"
#include "PortalState.h"

#include <string>
#include <vector>

// The portal's HTML pages, GBK text declared as charset=gbk. Every link to a game takes one of
// the shapes the client recognises ("...contentid=N&value=pc", "downloadid=N&value=pc", list
// pages with "pclist" and "speciallist", game pages "/<dir>/<N>.html"), always as full addresses.
class Pages
{
public:
    Pages(const PortalHosts& hosts, const Catalogue& catalogue);

    std::string home(const std::string& user) const;
    std::string composite(const CatalogueGame* game) const;
    std::string loading(const CatalogueGame* game) const;
    std::string search(const std::string& query) const;
    std::string gameList(int category) const;
    std::string specialList(int id) const;
    std::string gamePage(const CatalogueGame& game) const;
    std::string showPage(const std::string& what, int contentId) const;
    std::string feedbackForm() const;
    std::string feedbackThanks() const;
    std::string feedbackList(const std::vector<FormData>& entries) const;
    std::string activity(const std::vector<PortalState::Report>& reports) const;
    std::string outside(int id) const;
    std::string advert(const std::string& slot) const;

    std::string community(const std::string& user) const;
    std::string userSpace(const std::string& user, size_t reportCount) const;
    // mine: the viewer's own reports (asks for a logon when nobody is logged on); else everyone's.
    std::string blog(const std::string& user, const std::vector<PortalState::Report>& reports, bool mine) const;
    std::string logonForm(const std::string& error) const;
    std::string logonDone(const std::string& user) const;
    std::string registerForm(const std::string& error) const;
    std::string registerDone(const std::string& user) const;
    std::string uploadForm(const std::string& user) const;
    std::string uploadDone(bool stored, const std::string& message) const;
    std::string userApp(const std::string& user) const;
    std::string notFound() const;

    static std::string escape(const std::string& gbk);

    static constexpr const char* LogonAction = "5f1c0e9a27b4d6830c9e4a71b2d85f06";
    static constexpr const char* RegisterAction = "8a3d6e1f04c79b25e8f1a0d4c63b9e72";

private:
    std::string layout(const std::string& title, const std::string& body) const;
    std::string tile(const CatalogueGame& g) const;
    std::string tiles(const std::vector<const CatalogueGame*>& games) const;
    std::string playLink(const CatalogueGame& g) const;
    std::string picture(const CatalogueGame& g) const;

    PortalHosts m_hosts;
    const Catalogue& m_catalogue;
};
