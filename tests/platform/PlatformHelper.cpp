// A second process for the platform tests: holds the single-instance lock, or crashes.
#include "platform/CrashHandler.h"
#include "platform/Messages.h"
#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

__attribute__((noinline, no_sanitize("address", "undefined"))) void dereferenceNull()
{
    volatile int* volatile p = nullptr;
    *p = 1;
}

} // namespace

int main(int argc, char** argv)
{
    // Started by the crash handler: leave a mark instead of a box.
    if (argc == 2 && std::strcmp(argv[1], CrashHandler::ApologyArgument) == 0) {
        const char* path = std::getenv("PELO_TEST_BOX_MARK");
        if (FILE* mark = path ? std::fopen(path, "w") : nullptr) {
            std::fputs("shown", mark);
            std::fclose(mark);
        }
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "crash") == 0) {
        CrashHandler::install(argv[2]);
        if (std::strcmp(argv[3], "abort") == 0)
            std::abort();
        std::thread(dereferenceNull).join();
        return 0;
    }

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
