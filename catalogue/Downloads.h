#pragma once

#include <cstdint>
#include <string>

struct DownloadList;
struct GameRecord;

// The download list: games whose picture and file are being fetched into the cache folder.
class Downloads
{
public:
    // Cache folder + "/games".
    static std::string baseFolder();
    // base + "/<folder>/<contentid><ending>"; an ending that could leave the folder is dropped.
    static std::string localPath(const std::string& folder, int32_t contentid, const std::string& ending);

    // Starts fetching the picture and the game file and adds the record with local paths.
    // False, without adding, for a game file that is neither ".swf" nor ".rar".
    static bool AddToDownloads(const GameRecord& record, DownloadList& list);
    // Percent of the game file of that content number, -1 without one or without a base; 100
    // once it is finished, which also runs the completion sweep.
    static int DownloadProgress(int32_t contentid);
    static int DownloadProgress(int32_t contentid, DownloadList& list);

    // Ends in ".swf" or ".rar", ignoring case: a game file rather than a picture.
    static bool isGameFile(const std::string& path);
};
