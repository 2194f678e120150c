#pragma once

#include <string>
#include <vector>

// The command line as one text (without the program name). Switches are found by plain,
// case-sensitive substring search anywhere in it; nothing else is parsed.
class CommandLine
{
public:
    // What start-up hands to the main window and the configuration: at most one of the three.
    struct StartRequest
    {
        bool autorun = false; // "-autorun"
        bool justUpdated = false; // "-update"
        bool directGame = false; // "game": name and address between backslashes
        std::string gameName;
        std::string gameUrl;
    };

    explicit CommandLine(std::string text);
    // The arguments after the program name, joined by blanks and turned into GBK.
    static CommandLine fromArgs(int argc, char** argv);

    const std::string& text() const { return m_text; }
    bool contains(const char* text) const;
    // "-autorun" first, then "-update", then "game"; the first present wins.
    StartRequest startRequest() const;

private:
    std::string m_text;
};
