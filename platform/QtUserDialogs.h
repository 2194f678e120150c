#pragma once

#include "platform/UserDialogs.h"

#include <QString>

// Message boxes and pickers with Qt's dialogs, owned by the active window. A filter is either Qt's
// form ("Pictures (*.jpg *.png);;All (*)") or the classic one ("Pictures|*.jpg;*.png|All|*.*||").
class QtUserDialogs : public UserDialogs
{
public:
    int messageBox(const std::string& text, const std::string& caption, Buttons buttons) override;
    std::string pickFolder(const std::string& title, const std::string& start) override;
    std::string pickOpenFile(const std::string& title, const std::string& filter) override;
    std::string pickSaveFile(const std::string& title, const std::string& filter,
                             const std::string& suggestedName) override;

    static QString toQtFilter(const std::string& filter);
};
