#pragma once

#include "catalogue/CatalogueHost.h"

#include <QIcon>
#include <QList>
#include <functional>

class QTreeWidget;

// The catalogue's host on the widget side: fills the three category trees and hands panel
// requests to whoever shows the panels. Registers itself as the process-wide host while it lives.
class CatalogueTreeHost : public CatalogueHost
{
public:
    static constexpr int GamesTreeId = 1004;
    static constexpr int LocalTreeId = 1005;
    static constexpr int CommunityTreeId = 1006;

    // The trees are created as children of parent, named by their control ids.
    explicit CatalogueTreeHost(QWidget* parent, QList<QIcon> images = {});
    ~CatalogueTreeHost() override;

    QTreeWidget* gamesTree() const { return m_games; }
    QTreeWidget* localTree() const { return m_local; }
    QTreeWidget* communityTree() const { return m_community; }

    // Panel requests, for the window that owns the panels.
    std::function<void(GameRecord* list)> onGamePanelSource;
    std::function<void()> onGamePanelRedraw;
    std::function<void(GameRecord* list)> onSmartPanelSource;
    std::function<bool()> isGamePanelActive;
    std::function<void(const GameRecord& record)> onLocalGamesChanged;

    void refillCatalogueTree() override;
    void showInGamePanel(GameRecord* list) override;
    void redrawGamePanel() override;
    void showInSmartPanel(GameRecord* list) override;
    bool gamePanelActive() const override;
    void localGamesChanged(const GameRecord& record) override;

private:
    void fill(QTreeWidget* tree, const GameRecord& records);

    QTreeWidget* m_games;
    QTreeWidget* m_local;
    QTreeWidget* m_community;
    QList<QIcon> m_images;
};
