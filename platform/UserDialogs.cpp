#include "UserDialogs.h"

namespace {

class SilentUserDialogs : public UserDialogs
{
public:
    int messageBox(const std::string&, const std::string&, Buttons buttons) override { return silentAnswer(buttons); }
    std::string pickFolder(const std::string&, const std::string&) override { return {}; }
    std::string pickOpenFile(const std::string&, const std::string&) override { return {}; }
    std::string pickSaveFile(const std::string&, const std::string&, const std::string&) override { return {}; }
};

std::unique_ptr<UserDialogs> s_instance;

} // namespace

UserDialogs& UserDialogs::instance()
{
    static SilentUserDialogs silent;
    return s_instance ? *s_instance : silent;
}

void UserDialogs::setInstance(std::unique_ptr<UserDialogs> dialogs)
{
    s_instance = std::move(dialogs);
}

int UserDialogs::silentAnswer(Buttons buttons)
{
    switch (buttons) {
    case Ok:
        return AnswerOk;
    case YesNo:
        return AnswerNo;
    case OkCancel:
    case YesNoCancel:
        break;
    }
    return AnswerCancel;
}
