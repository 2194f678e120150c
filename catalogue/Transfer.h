#pragma once

#include <string>

// A file transfer as the download list sees it: bytes received and expected, a state (0 idle,
// 1 running, 2 finished or stopped) and a completion code (1326 after success). Destroying a
// transfer stops it.
class Transfer
{
public:
    static constexpr int Idle = 0;
    static constexpr int Running = 1;
    static constexpr int Finished = 2;
    static constexpr int DoneCode = 1326;

    virtual ~Transfer() = default;

    virtual int received() const = 0;
    virtual int expected() const = 0;
    virtual int state() const = 0;
    virtual int doneCode() const = 0;
    virtual std::string localPath() const = 0;
    virtual void stop() = 0;

    bool succeeded() const { return state() == Finished && doneCode() == DoneCode; }
};
