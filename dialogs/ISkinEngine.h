#pragma once

#include <cstdint>
#include <string>

class QWidget;

// The skin engine's operations, named by role. Colours are Windows colour values (0x00BBGGRR);
// paths and texts are GBK. All calls on the user-interface thread.
class ISkinEngine
{
public:
    // The window background of the skin, handed to the windows as their background colour.
    static constexpr int WindowColour = 15;

    virtual ~ISkinEngine() = default;

    // True when the file held a skin; a failed load keeps the previous skin.
    virtual bool loadSkinFile(const std::string& path) = 0;
    // The dark skin built into the program.
    virtual bool loadBuiltinSkin() = 0;
    virtual uint32_t colour(int number) const = 0;
    virtual void tint(uint32_t colour, double strength, int flags) = 0;
    // Restyles every open window with the loaded, tinted skin.
    virtual void takeEffect(int flags) = 0;
    // The window and its children are drawn by the skin from now on.
    virtual void skinWindow(QWidget* window, int flags, int mode) = 0;
    // The text the skin shows for a control (its tip).
    virtual void setControlText(QWidget* control, const std::string& text) = 0;
    // Tab strips (flag 0) and embedded views (flag 1) the skin leaves to themselves.
    virtual void setControlFlag(QWidget* control, int flag) = 0;
    // The edit hooks: the search edit is let go while its owner re-hooks it, then taken again.
    virtual void releaseEdit(QWidget* edit) = 0;
    virtual void hookEdit(QWidget* edit, int flags, int mode) = 0;

    // The process-wide engine: ours unless a test installed another (nullptr: back to ours).
    static ISkinEngine& instance();
    static void setInstance(ISkinEngine* engine);
};
