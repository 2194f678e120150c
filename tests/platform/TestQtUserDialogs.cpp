#include "platform/CrashApology.h"
#include "platform/QtUserDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

struct SeenBox
{
    QString title;
    QString text;
};

// Clicks 'button' on the next modal message box once it is shown.
void answerNextBox(QMessageBox::StandardButton button, SeenBox* seen)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, button, seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        seen->title = box->windowTitle();
        seen->text = box->text();
        if (QAbstractButton* b = box->button(button))
            b->click();
        else
            box->reject();
        timer->deleteLater();
    });
    timer->start(10);
}

} // namespace

TEST(QtUserDialogs, MessageBoxShowsGbkTextsAndMapsTheButtons)
{
    QtUserDialogs dialogs;
    const struct
    {
        UserDialogs::Buttons buttons;
        QMessageBox::StandardButton click;
        int answer;
    } cases[] = {
        { UserDialogs::Ok, QMessageBox::Ok, UserDialogs::AnswerOk },
        { UserDialogs::OkCancel, QMessageBox::Cancel, UserDialogs::AnswerCancel },
        { UserDialogs::YesNo, QMessageBox::Yes, UserDialogs::AnswerYes },
        { UserDialogs::YesNoCancel, QMessageBox::No, UserDialogs::AnswerNo },
    };
    for (const auto& c : cases) {
        SeenBox seen;
        answerNextBox(c.click, &seen);
        EXPECT_EQ(dialogs.messageBox("确定要删除<b>吗?", "温馨提示", c.buttons), c.answer);
        EXPECT_EQ(seen.title, QStringLiteral(u"温馨提示"));
        EXPECT_EQ(seen.text, QStringLiteral(u"确定要删除<b>吗?"));
    }
}

TEST(QtUserDialogs, ClassicFiltersBecomeQtFilters)
{
    EXPECT_EQ(QtUserDialogs::toQtFilter("图片|*.jpg;*.bmp|所有文件|*.*||"),
              QStringLiteral(u"图片 (*.jpg *.bmp);;所有文件 (*)"));
    EXPECT_EQ(QtUserDialogs::toQtFilter("Flash (*.swf)"), QStringLiteral("Flash (*.swf)"));
}

TEST(CrashApology, ShowsTheApologyOnlyWhenAsked)
{
    char program[] = "EmberGame";
    char other[] = "-autorun";
    char flag[] = "--pelo-crash-box";
    char* plain[] = { program, other, nullptr };
    EXPECT_FALSE(CrashApology::runIfRequested(2, plain));

    char* asked[] = { program, flag, nullptr };
    SeenBox seen;
    answerNextBox(QMessageBox::Ok, &seen);
    EXPECT_TRUE(CrashApology::runIfRequested(2, asked));
    EXPECT_EQ(seen.title, QStringLiteral(u"温馨提示"));
    EXPECT_EQ(seen.text, QStringLiteral(u"程序遇到了问题无法继续运行.\n请联系客服人员我们会尽快为您解决。"));
}
