#pragma once

#include "platform/CWndBase.h"
#include "platform/FileOps.h"
#include "tests/support/TempDir.h"

#include <QColor>
#include <QFile>
#include <QWidget>
#include <string>
#include <vector>

// A program directory with the shipped skin files (or without them).
inline void copyShippedSkin(const TempDir& dir, const char* name)
{
    QFile source(QStringLiteral(PELO_RES_DIR "/skins/") + QLatin1String(name));
    source.open(QIODevice::ReadOnly);
    FileOps::makeSurePathExists(dir.path() + "skins/");
    TempDir::writeFile(dir.path() + "skins/" + name, source.readAll().toStdString());
}

inline QColor fromRef(uint32_t ref)
{
    return QColor(int(ref & 0xFF), int((ref >> 8) & 0xFF), int((ref >> 16) & 0xFF));
}

// The main window as the picker sees it: a widget that records its messages.
class RecordingWindow : public QWidget, public CWndBase
{
public:
    struct Message
    {
        uint32_t msg;
        WPARAM wParam;
        LPARAM lParam;
    };
    std::vector<Message> messages;

protected:
    LRESULT onMessage(uint32_t msg, WPARAM wParam, LPARAM lParam) override
    {
        messages.push_back({ msg, wParam, lParam });
        return 0;
    }
};
