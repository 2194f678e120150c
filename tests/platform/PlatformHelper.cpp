// A second process for the platform tests: holds the single-instance lock, or crashes.
#include "platform/Messages.h"
#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "hold") == 0) {
        SingleInstance instance(argv[2]);
        if (!instance.acquire())
            return 3;
        instance.setMessageHandler([](uint32_t msg, intptr_t wParam, intptr_t lParam) -> intptr_t {
            return msg == Msg::Ping ? Msg::PingAnswer : wParam + lParam;
        });
        QObject::connect(&instance, &SingleInstance::showRequested, [] {
            std::fputs("SHOWN\n", stdout);
            std::fflush(stdout);
        });
        std::fputs("READY\n", stdout);
        std::fflush(stdout);
        return app.exec();
    }
    return 2;
}
