#pragma once

#include <memory>
#include <string>

// Message boxes and pickers behind one interface, so logic can ask the user without widgets and
// tests can script the answers. Texts are GBK.
class UserDialogs
{
public:
    enum Buttons { Ok, OkCancel, YesNo, YesNoCancel };
    enum Answer { AnswerOk = 1, AnswerCancel = 2, AnswerYes = 6, AnswerNo = 7 };

    virtual ~UserDialogs() = default;

    virtual int messageBox(const std::string& text, const std::string& caption, Buttons buttons = Ok) = 0;
    // Empty when cancelled.
    virtual std::string pickFolder(const std::string& title, const std::string& start) = 0;
    virtual std::string pickOpenFile(const std::string& title, const std::string& filter) = 0;
    virtual std::string pickSaveFile(const std::string& title, const std::string& filter,
                                     const std::string& suggestedName)
        = 0;

    // The process-wide instance. The client installs QtUserDialogs at start; until then (and in
    // GUI-free programs) a silent one answers Ok / Cancel-like empty results.
    static UserDialogs& instance();
    static void setInstance(std::unique_ptr<UserDialogs> dialogs); // null: back to the silent one

    // What nobody at the screen answers: Ok for an Ok box, else the answer that changes nothing
    // (Cancel, or No for a Yes/No box).
    static int silentAnswer(Buttons buttons);
};
