#include "platform/ScriptedUserDialogs.h"

#include <gtest/gtest.h>

TEST(UserDialogs, SilentByDefaultScriptedInTests)
{
    UserDialogs::setInstance(nullptr);
    UserDialogs& silent = UserDialogs::instance();
    EXPECT_EQ(silent.messageBox("x", "y", UserDialogs::Ok), UserDialogs::AnswerOk);
    EXPECT_EQ(silent.messageBox("x", "y", UserDialogs::OkCancel), UserDialogs::AnswerCancel);
    EXPECT_EQ(silent.messageBox("x", "y", UserDialogs::YesNo), UserDialogs::AnswerNo);
    EXPECT_EQ(silent.messageBox("x", "y", UserDialogs::YesNoCancel), UserDialogs::AnswerCancel);
    EXPECT_EQ(silent.pickFolder("t", "/tmp"), "");

    ScriptedUserDialogs& scripted = ScriptedUserDialogs::install();
    EXPECT_EQ(&UserDialogs::instance(), &scripted);
    scripted.queueAnswer(UserDialogs::AnswerYes);
    scripted.queuePick("/home/用户/游戏/");
    EXPECT_EQ(UserDialogs::instance().messageBox("删除吗?", "温馨提示", UserDialogs::YesNo), UserDialogs::AnswerYes);
    EXPECT_EQ(UserDialogs::instance().messageBox("again", "", UserDialogs::YesNo), UserDialogs::AnswerNo);
    EXPECT_EQ(UserDialogs::instance().pickFolder("选择目录", "/tmp"), "/home/用户/游戏/");
    EXPECT_EQ(UserDialogs::instance().pickSaveFile("save", "*.jpg", "GameRecord.jpg"), "");

    ASSERT_EQ(scripted.calls().size(), 4u);
    EXPECT_EQ(scripted.calls()[0].kind, ScriptedUserDialogs::Call::MessageBox);
    EXPECT_EQ(scripted.calls()[0].text, "删除吗?");
    EXPECT_EQ(scripted.calls()[0].caption, "温馨提示");
    EXPECT_EQ(scripted.calls()[0].buttons, UserDialogs::YesNo);
    EXPECT_EQ(scripted.calls()[2].kind, ScriptedUserDialogs::Call::PickFolder);
    EXPECT_EQ(scripted.calls()[2].detail, "/tmp");
    EXPECT_EQ(scripted.calls()[3].suggestedName, "GameRecord.jpg");
    UserDialogs::setInstance(nullptr);
}
