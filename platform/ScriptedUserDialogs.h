#pragma once

#include "platform/UserDialogs.h"

#include <deque>
#include <vector>

// Dialogs for tests: answers come from queues, every call is recorded. An empty queue gives the
// silent answer.
class ScriptedUserDialogs : public UserDialogs
{
public:
    struct Call
    {
        enum Kind { MessageBox, PickFolder, PickOpenFile, PickSaveFile };
        Kind kind;
        std::string text; // the message, or the picker's title
        std::string caption; // the message box caption
        Buttons buttons = Ok;
        std::string detail; // the picker's start folder or filter
        std::string suggestedName;
    };

    // Makes a fresh instance the process-wide one; it lives until the next setInstance().
    static ScriptedUserDialogs& install();

    void queueAnswer(int answer) { m_answers.push_back(answer); }
    void queuePick(std::string path) { m_picks.push_back(std::move(path)); } // "" is a cancel
    const std::vector<Call>& calls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }

    int messageBox(const std::string& text, const std::string& caption, Buttons buttons) override;
    std::string pickFolder(const std::string& title, const std::string& start) override;
    std::string pickOpenFile(const std::string& title, const std::string& filter) override;
    std::string pickSaveFile(const std::string& title, const std::string& filter,
                             const std::string& suggestedName) override;

private:
    std::string nextPick();

    std::deque<int> m_answers;
    std::deque<std::string> m_picks;
    std::vector<Call> m_calls;
};
