#include "ScriptedUserDialogs.h"

ScriptedUserDialogs& ScriptedUserDialogs::install()
{
    auto dialogs = std::make_unique<ScriptedUserDialogs>();
    ScriptedUserDialogs& ref = *dialogs;
    setInstance(std::move(dialogs));
    return ref;
}

int ScriptedUserDialogs::messageBox(const std::string& text, const std::string& caption, Buttons buttons)
{
    m_calls.push_back({ Call::MessageBox, text, caption, buttons, {}, {} });
    if (m_answers.empty())
        return silentAnswer(buttons);
    const int answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

std::string ScriptedUserDialogs::pickFolder(const std::string& title, const std::string& start)
{
    m_calls.push_back({ Call::PickFolder, title, {}, Ok, start, {} });
    return nextPick();
}

std::string ScriptedUserDialogs::pickOpenFile(const std::string& title, const std::string& filter)
{
    m_calls.push_back({ Call::PickOpenFile, title, {}, Ok, filter, {} });
    return nextPick();
}

std::string ScriptedUserDialogs::pickSaveFile(const std::string& title, const std::string& filter,
                                              const std::string& suggestedName)
{
    m_calls.push_back({ Call::PickSaveFile, title, {}, Ok, filter, suggestedName });
    return nextPick();
}

std::string ScriptedUserDialogs::nextPick()
{
    if (m_picks.empty())
        return {};
    std::string pick = std::move(m_picks.front());
    m_picks.pop_front();
    return pick;
}
