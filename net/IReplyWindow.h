#pragma once

#include <string>

struct GameRecord;

// What the reply handlers of the advert, text-link and notice requests ask of the main window.
// The main window implements it; every call comes on the user-interface thread.
class IReplyWindow
{
public:
    struct Rect
    {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
    };

    virtual ~IReplyWindow() = default;

    // The desktop's work area (the screen without panels and docks).
    virtual Rect workArea() const = 0;
    // Shows the advertisement pop-up on url with a placement (4: bottom-right), a size and the
    // rectangle it is placed in.
    virtual void openAdvert(const std::string& url, int placement, int width, int height, const Rect& area) = 0;
    // Appends one entry to the process-wide text-link list.
    virtual void addTextLink(const GameRecord& link) = 0;
    // The corner advert's address arrived: keep it and run the forced advert check.
    virtual void showNotice(const std::string& url) = 0;
};
