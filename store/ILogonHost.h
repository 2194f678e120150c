#pragma once

#include <string>

// What the logon memory asks of the request pool, the main window and the logon dialog.
class ILogonHost
{
public:
    virtual ~ILogonHost() = default;

    // An HTTP GET on the request pool with its handler key.
    virtual void queueRequest(int kind, const std::string& url) = 0;
    virtual bool mainWindowExists() const = 0;
    // The logon dialog's logon step for an account.
    virtual void runLogonStep(const std::string& name, const std::string& token) = 0;
    // The logon dialog's remember box (false without a dialog).
    virtual bool rememberChecked() const = 0;
    // The main window's account caption (control 1036); show: make the control visible too.
    virtual void setAccountCaption(const std::string& text, bool show) = 0;
    // WM_USER+0x130 with 1 to the web tab manager and the main window's other listening child.
    virtual void postLogonChanged() = 0;
    // The logon dialog's hidden browser back to the logon page.
    virtual void reloadLogonPage() = 0;
};
