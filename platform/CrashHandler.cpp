#include "CrashHandler.h"

#include "FileOps.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <execinfo.h>
#include <fcntl.h>
#include <iterator>
#include <mutex>
#include <signal.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int FatalSignals[] = { SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT };
constexpr size_t PathBytes = 4096;
constexpr size_t AltStackBytes = 256 * 1024;
constexpr unsigned HandlerSeconds = 20; // a handler stuck in a damaged process still ends it

// Everything the handler reads is prepared at install time in static storage.
char s_dumpFile[PathBytes];
char s_exePath[PathBytes];
volatile sig_atomic_t s_showApology = 1;
std::atomic<pid_t> s_handlingThread{ 0 };
alignas(16) char s_altStack[AltStackBytes];

std::mutex s_mutex;
std::string s_dumpPathText;
bool s_installed = false;
bool s_altStackSet = false;
struct sigaction s_previous[std::size(FatalSignals)];

// A small buffered writer made of write(2) only.
class Out
{
public:
    explicit Out(int fd)
        : m_fd(fd)
    {
    }

    void text(const char* s)
    {
        while (*s)
            put(*s++);
    }
    void dec(long long v)
    {
        char digits[24];
        int n = 0;
        const bool negative = v < 0;
        unsigned long long u
            = negative ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
        do {
            digits[n++] = static_cast<char>('0' + u % 10);
            u /= 10;
        } while (u);
        if (negative)
            put('-');
        while (n)
            put(digits[--n]);
    }
    void hex(unsigned long long v)
    {
        text("0x");
        for (int shift = 60; shift >= 0; shift -= 4)
            put("0123456789abcdef"[(v >> shift) & 0xF]);
    }
    void reg(const char* name, unsigned long long v)
    {
        text(name);
        put(' ');
        hex(v);
        put('\n');
    }
    bool flush()
    {
        size_t done = 0;
        while (done < m_used) {
            const ssize_t n = ::write(m_fd, m_buf + done, m_used - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                m_ok = false;
                break;
            }
            done += static_cast<size_t>(n);
        }
        m_used = 0;
        return m_ok;
    }
    bool ok() const { return m_ok; }

private:
    void put(char c)
    {
        if (m_used == sizeof m_buf)
            flush();
        m_buf[m_used++] = c;
    }

    int m_fd;
    char m_buf[1024];
    size_t m_used = 0;
    bool m_ok = true;
};

const char* signalName(int sig)
{
    switch (sig) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGFPE:
        return "SIGFPE";
    case SIGILL:
        return "SIGILL";
    case SIGABRT:
        return "SIGABRT";
    default:
        return "?";
    }
}

void writeRegisters(Out& out, const void* context)
{
    if (!context)
        return;
    const auto* uc = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
    static const struct
    {
        const char* name;
        int index;
    } regs[] = { { "rip", REG_RIP }, { "rsp", REG_RSP },    { "rbp", REG_RBP }, { "rax", REG_RAX },
                 { "rbx", REG_RBX }, { "rcx", REG_RCX },    { "rdx", REG_RDX }, { "rsi", REG_RSI },
                 { "rdi", REG_RDI }, { "r8", REG_R8 },      { "r9", REG_R9 },   { "r10", REG_R10 },
                 { "r11", REG_R11 }, { "r12", REG_R12 },    { "r13", REG_R13 }, { "r14", REG_R14 },
                 { "r15", REG_R15 }, { "eflags", REG_EFL }, { "err", REG_ERR }, { "trapno", REG_TRAPNO } };
    for (const auto& r : regs)
        out.reg(r.name, static_cast<unsigned long long>(uc->uc_mcontext.gregs[r.index]));
#elif defined(__aarch64__)
    static const char* const names[] = { "x0",  "x1",  "x2",  "x3",  "x4",  "x5",  "x6",  "x7",  "x8",  "x9",  "x10",
                                         "x11", "x12", "x13", "x14", "x15", "x16", "x17", "x18", "x19", "x20", "x21",
                                         "x22", "x23", "x24", "x25", "x26", "x27", "x28", "x29", "x30" };
    out.reg("pc", uc->uc_mcontext.pc);
    out.reg("sp", uc->uc_mcontext.sp);
    out.reg("pstate", uc->uc_mcontext.pstate);
    for (int i = 0; i < 31; ++i)
        out.reg(names[i], uc->uc_mcontext.regs[i]);
#else
    (void)uc;
    out.text("(not recorded on this processor)\n");
#endif
}

bool copyFile(Out& out, int fd, const char* path)
{
    if (!out.flush())
        return false;
    const int in = ::open(path, O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return true; // the dump is still useful without it
    char buf[4096];
    bool ok = true;
    for (;;) {
        ssize_t n = ::read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(fd, buf + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                ok = false;
                break;
            }
            done += w;
        }
        if (!ok)
            break;
    }
    ::close(in);
    return ok;
}

bool writeDump(int fd, int sig, const siginfo_t* info, const void* context)
{
    Out out(fd);
    out.text("PeloDump\nsignal: ");
    out.dec(sig);
    out.text(" ");
    out.text(signalName(sig));
    out.text("\ncode: ");
    out.dec(info ? info->si_code : 0);
    out.text("\naddress: ");
    out.hex(info ? reinterpret_cast<unsigned long long>(info->si_addr) : 0);
    out.text("\npid: ");
    out.dec(::getpid());
    out.text("\nthread: ");
    out.dec(static_cast<long long>(::syscall(SYS_gettid)));
    out.text("\n\nregisters:\n");
    writeRegisters(out, context);
    out.text("\nbacktrace:\n");
    if (!out.flush())
        return false;
    void* frames[64];
    const int depth = ::backtrace(frames, static_cast<int>(std::size(frames)));
    ::backtrace_symbols_fd(frames, depth, fd);
    out.text("\nmaps:\n");
    return copyFile(out, fd, "/proc/self/maps") && out.flush();
}

// Shows the apology from a new process: nothing of this damaged one is trusted with a window.
void startApology()
{
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    const pid_t pid = ::_Fork(); // no fork handlers: they may take locks the crashed code holds
#else
    const pid_t pid = static_cast<pid_t>(::syscall(SYS_fork));
#endif
    if (pid != 0)
        return; // the parent does not wait: it is about to end
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::setsid();
    char argument[sizeof CrashHandler::ApologyArgument];
    std::memcpy(argument, CrashHandler::ApologyArgument, sizeof argument);
    char* argv[] = { s_exePath, argument, nullptr };
    ::execve("/proc/self/exe", argv, environ);
    ::_exit(127);
}

[[noreturn]] void endWithSignal(int sig)
{
    struct sigaction dfl
    {
    };
    dfl.sa_handler = SIG_DFL;
    ::sigemptyset(&dfl.sa_mask);
    ::sigaction(sig, &dfl, nullptr);
    sigset_t set;
    ::sigemptyset(&set);
    ::sigaddset(&set, sig);
    ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(sig);
    ::_exit(128 + sig);
}

void onFatalSignal(int sig, siginfo_t* info, void* context)
{
    const auto self = static_cast<pid_t>(::syscall(SYS_gettid));
    pid_t expected = 0;
    if (!s_handlingThread.compare_exchange_strong(expected, self)) {
        if (expected == self)
            endWithSignal(sig); // the handler itself faulted
        for (;;)
            ::pause(); // another thread is writing the dump and will end the process
    }
    ::alarm(HandlerSeconds);
    bool written = false;
    if (s_dumpFile[0]) {
        const int fd = ::open(s_dumpFile, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd >= 0) {
            written = writeDump(fd, sig, info, context);
            written = ::close(fd) == 0 && written;
        }
    }
    if (written && s_showApology && s_exePath[0])
        startApology();
    endWithSignal(sig);
}

// The apology process itself never starts another: a box that cannot open would chain forever.
bool isApologyProcess()
{
    std::string cmdline;
    FileOps::readFile("/proc/self/cmdline", cmdline, 65536);
    for (size_t start = 0; start < cmdline.size();) {
        const size_t end = std::min(cmdline.find('\0', start), cmdline.size());
        if (cmdline.compare(start, end - start, CrashHandler::ApologyArgument) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

void copyInto(char (&target)[PathBytes], const std::string& text)
{
    // A name that does not fit is no name: a cut path could overwrite another file.
    const size_t n = text.size() < PathBytes ? text.size() : 0;
    std::memcpy(target, text.data(), n);
    target[n] = '\0';
}

} // namespace

namespace CrashHandler {

void install(const std::string& baseName)
{
    std::lock_guard lock(s_mutex);
    s_dumpPathText = baseName.empty() ? std::string() : baseName + ".dmp";
    copyInto(s_dumpFile, s_dumpPathText.empty() ? std::string() : FileOps::nativePath(s_dumpPathText));
    const char* box = std::getenv("PELO_CRASH_BOX");
    s_showApology = !(box && std::strcmp(box, "0") == 0) && !isApologyProcess();
    char exe[PathBytes];
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    copyInto(s_exePath, n > 0 ? std::string(exe, static_cast<size_t>(n)) : std::string());
    if (s_installed)
        return;

    // The first backtrace loads the unwinder; in the handler it must already be there.
    void* frames[4];
    ::backtrace(frames, 4);
    if (!s_altStackSet) {
        stack_t stack{};
        stack.ss_sp = s_altStack;
        stack.ss_size = sizeof s_altStack;
        s_altStackSet = ::sigaltstack(&stack, nullptr) == 0;
    }
    struct sigaction action
    {
    };
    action.sa_sigaction = onFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    ::sigemptyset(&action.sa_mask);
    for (int sig : FatalSignals)
        ::sigaddset(&action.sa_mask, sig);
    for (size_t i = 0; i < std::size(FatalSignals); ++i)
        ::sigaction(FatalSignals[i], &action, &s_previous[i]);
    s_installed = true;
}

void release()
{
    std::lock_guard lock(s_mutex);
    s_dumpFile[0] = '\0';
    s_dumpPathText.clear();
    if (!s_installed)
        return;
    for (size_t i = 0; i < std::size(FatalSignals); ++i)
        ::sigaction(FatalSignals[i], &s_previous[i], nullptr);
    s_installed = false;
}

std::string dumpPath()
{
    std::lock_guard lock(s_mutex);
    return s_dumpPathText;
}

} // namespace CrashHandler
