#pragma once

#include <cstdint>
#include <string>

struct GameRecord;

// The portal's game-information request and its JSON reply, which feed the download list.
class GameInfo
{
public:
    static constexpr int LookUpWaitMs = 3000;

    // The game-information endpoint with "&contentid=<n>".
    static std::string Address(int32_t contentid);
    // Reads the reply's keys into a record at its initial values; false when not a JSON object.
    static bool ParseReply(const std::string& text, GameRecord& out);

    // From the download list, else fetched while the caller waits (at most 3000 ms).
    static bool LookUpGame(int32_t contentid, GameRecord& out);
    // True when the download list holds the game already; else queues request kind 14 and
    // reports false for now.
    static bool RequestGame(int32_t contentid);
    // Reply of request kind 14: a parsed game goes to the download list.
    static void OnGameInfo(const std::string& reply);
};
