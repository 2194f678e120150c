#include "CrashApology.h"

#include "CrashHandler.h"
#include "Gbk.h"

#include <QApplication>
#include <QMessageBox>
#include <cstring>
#include <memory>

bool CrashApology::runIfRequested(int argc, char** argv)
{
    bool requested = false;
    for (int i = 1; i < argc && !requested; ++i)
        requested = std::strcmp(argv[i], CrashHandler::ApologyArgument) == 0;
    if (!requested)
        return false;

    // Without a display the box cannot open; Qt would abort trying.
    if (!QCoreApplication::instance() && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return true;
    static int appArgc = 1;
    std::unique_ptr<QApplication> app;
    if (!QCoreApplication::instance())
        app = std::make_unique<QApplication>(appArgc, argv);
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return true;
    QMessageBox box;
    box.setWindowTitle(Gbk::toQString("温馨提示"));
    box.setTextFormat(Qt::PlainText);
    box.setText(Gbk::toQString("程序遇到了问题无法继续运行.\n请联系客服人员我们会尽快为您解决。"));
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return true;
}
