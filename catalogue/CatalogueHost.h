#pragma once

#include <string>

struct GameRecord;

// What the catalogue asks of the windows: the main window implements it and registers itself.
// Without a host (start-up before the window exists, tests) the requests are dropped.
class CatalogueHost
{
public:
    virtual ~CatalogueHost() = default;

    // Empty the catalogue tree control and fill it again from the record trees.
    virtual void refillCatalogueTree() = 0;
    // Make the list the game panel's source and post the panel its redraw (WM_USER+0x147).
    virtual void showInGamePanel(GameRecord* list) = 0;
    // Post the game panel its redraw (WM_USER+0x147) with the source it has.
    virtual void redrawGamePanel() = 0;
    // The same for the smart panel.
    virtual void showInSmartPanel(GameRecord* list) = 0;
    // Whether the game panel is visible and the active page.
    virtual bool gamePanelActive() const = 0;
    // WM_USER+0x13C, sent: the record is a temporary.
    virtual void localGamesChanged(const GameRecord& record) = 0;

    static CatalogueHost* instance();
    static void setInstance(CatalogueHost* host);
};
