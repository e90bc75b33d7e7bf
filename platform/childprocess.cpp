/*
 * Starts a child process under limits and exchanges bytes with it, once for POSIX and once for
 * Windows behind the same methods. start() makes the channels, has the limits applied before the
 * child's program runs and keeps the handles only on success; writeAll() and readSome() then use
 * them. wait() collects the child and releases the handles, and kill() and the destructor go
 * through it. Nothing here locks this state, so threads must take turns with an object.
 */
#include "platform/childprocess.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

// How long a child that closed its output may take to end before it is
// ended.
constexpr std::chrono::milliseconds kEndingTime{2000};

} // namespace

#ifndef _WIN32

bool applyChildLimits(const TChildLimits& limits, void* /*handle*/) {
    // A fault in the child leaves no core file behind.
    const rlimit noCore{0, 0};
    bool applied = setrlimit(RLIMIT_CORE, &noCore) == 0;
    if (limits.MemoryBytes > 0) {
        const auto bytes = static_cast<rlim_t>(limits.MemoryBytes);
        // Soft and hard limit are the same, so an unprivileged child cannot raise its limit again.
        const rlimit memory{bytes, bytes};
        // The call stands before "&& applied" so that each limit is tried even after an earlier
        // one failed.
        applied = setrlimit(RLIMIT_AS, &memory) == 0 && applied;
    }
    if (limits.FileBytes > 0) {
        const auto bytes = static_cast<rlim_t>(limits.FileBytes);
        const rlimit file{bytes, bytes};
        applied = setrlimit(RLIMIT_FSIZE, &file) == 0 && applied;
        // Ignored, the signal for a write past it leaves the write failing.
        struct sigaction ignore {};
        // An ignored signal stays ignored across execv, whereas a handler function would be reset.
        ignore.sa_handler = SIG_IGN;
        applied = sigaction(SIGXFSZ, &ignore, nullptr) == 0 && applied;
    }
    return applied;
}

namespace {

// In the child after fork: only async-signal-safe calls.
[[noreturn]] void runChild(int channel, int report, const TChildLimits& limits, char* const* argv) {
    // The copies made by dup2 lack the close-on-exec flag, so input and output survive execv while
    // the original descriptors close.
    if (dup2(channel, STDIN_FILENO) < 0 || dup2(channel, STDOUT_FILENO) < 0 ||
        !applyChildLimits(limits, nullptr)) {
        const int error = errno;
        (void)!write(report, &error, sizeof error);
        // _exit skips the exit handlers and the stdio buffers that fork copied from the parent.
        _exit(127);
    }
    // execv returns only on failure. On success the report pipe closes by its O_CLOEXEC flag,
    // which the parent sees as an end of file. PATH is not searched, so program must be a path.
    execv(argv[0], argv);
    const int error = errno;
    (void)!write(report, &error, sizeof error);
    _exit(127);
}

TChildEnd endOf(int status) {
    if (WIFSIGNALED(status))
        return {true, WTERMSIG(status)};
    return {false, WIFEXITED(status) ? WEXITSTATUS(status) : 0};
}

} // namespace

TChildProcess::~TChildProcess() {
    if (started())
        kill();
}

bool TChildProcess::started() const {
    return pid_ > 0;
}

bool TChildProcess::start(const std::string& program, const std::vector<std::string>& arguments,
                          const TChildLimits& limits, std::string& error) {
    int pair[2];
    int report[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
        error = std::strerror(errno);
        return false;
    }
    if (pipe2(report, O_CLOEXEC) != 0) {
        error = std::strerror(errno);
        close(pair[0]), close(pair[1]);
        return false;
    }
    // Made before fork: the child may not allocate.
    std::vector<std::string> all{program};
    all.insert(all.end(), arguments.begin(), arguments.end());
    // These pointers lead into the strings of all, which must stay unchanged until the fork. execv
    // finds the end of the list by the null pointer.
    std::vector<char*> argv;
    for (std::string& argument : all)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0)
        runChild(pair[1], report[1], limits, argv.data());
    // The parent must drop its copies of the child's ends. With report[1] open the read below
    // would never see an end of file, and with pair[1] open readSome() would not notice that the
    // child has gone.
    close(pair[1]);
    close(report[1]);
    int childError = 0;
    ssize_t got = 0;
    // Blocks until the child has either started its program (got is 0) or sent the errno of the
    // step that failed (got is above 0).
    if (pid > 0)
        while ((got = read(report[0], &childError, sizeof childError)) < 0 && errno == EINTR) {
        }
    else
        childError = errno;
    close(report[0]);
    if (pid < 0 || got > 0) {
        error = std::strerror(childError);
        close(pair[0]);
        // The failed child has still to be collected, or it would remain as a zombie.
        if (pid > 0)
            waitpid(pid, nullptr, 0);
        return false;
    }
    pid_ = pid;
    channel_ = pair[0];
    return true;
}

bool TChildProcess::writeAll(const char* data, std::size_t size) {
    while (size > 0) {
        // MSG_NOSIGNAL turns a write to a closed channel into an error instead of a SIGPIPE that
        // would end the parent. send may take only part of the data, hence the loop.
        const ssize_t written = send(channel_, data, size, MSG_NOSIGNAL);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

long TChildProcess::readSome(char* buffer, std::size_t size, int timeoutMs) {
    pollfd watched{channel_, POLLIN, 0};
    const int ready = poll(&watched, 1, timeoutMs);
    // A signal during poll counts as no data yet, so 0 can come back before timeoutMs is up.
    if (ready < 0)
        return errno == EINTR ? 0 : -1;
    if (ready == 0)
        return 0;
    ssize_t got;
    while ((got = recv(channel_, buffer, size, 0)) < 0 && errno == EINTR) {
    }
    // recv gives 0 at the end of the stream; it becomes -1 because 0 already means that nothing
    // came in time.
    return got > 0 ? static_cast<long>(got) : -1;
}

TChildEnd TChildProcess::kill() {
    if (!started())
        return {};
    ::kill(pid_, SIGKILL);
    return wait();
}

TChildEnd TChildProcess::wait() {
    if (!started())
        return {};
    int status = 0;
    const auto until = std::chrono::steady_clock::now() + kEndingTime;
    pid_t done;
    // waitpid has no time limit of its own, so the child is polled every 5 ms until kEndingTime is
    // over.
    while ((done = waitpid(pid_, &status, WNOHANG)) == 0) {
        if (std::chrono::steady_clock::now() > until) {
            ::kill(pid_, SIGKILL);
            // After SIGKILL a blocking wait is enough, and it collects the child's status.
            done = waitpid(pid_, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    close(channel_);
    // With pid_ back at -1 started() is false, so a further kill() or wait() returns at once and
    // the destructor does nothing.
    channel_ = -1;
    pid_ = -1;
    return done > 0 ? endOf(status) : TChildEnd{};
}

#else // _WIN32: a job object holds the limits; not built or tested here.

bool applyChildLimits(const TChildLimits& limits, void* handle) {
    HANDLE job = CreateJobObjectW(nullptr, nullptr);
    if (!job)
        return false;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION info{};
    info.BasicLimitInformation.LimitFlags =
        JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE | JOB_OBJECT_LIMIT_DIE_ON_UNHANDLED_EXCEPTION;
    if (limits.MemoryBytes > 0) {
        info.BasicLimitInformation.LimitFlags |= JOB_OBJECT_LIMIT_PROCESS_MEMORY;
        info.ProcessMemoryLimit = static_cast<SIZE_T>(limits.MemoryBytes);
    }
    if (!SetInformationJobObject(job, JobObjectExtendedLimitInformation, &info, sizeof info) ||
        !AssignProcessToJobObject(job, static_cast<HANDLE>(handle))) {
        CloseHandle(job);
        return false;
    }
    // The job stays open as long as the parent runs (or the child is
    // ended): closing its last handle ends the child.
    return true;
}

TChildProcess::~TChildProcess() {
    if (started())
        kill();
}

bool TChildProcess::started() const {
    return process_ != nullptr;
}

bool TChildProcess::start(const std::string& program, const std::vector<std::string>& arguments,
                          const TChildLimits& limits, std::string& error) {
    // Anonymous pipes for input and output, the child's ends inherited;
    // the child is started suspended, put into its job, then resumed.
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE childIn = nullptr, toChild = nullptr, fromChild = nullptr, childOut = nullptr;
    if (!CreatePipe(&childIn, &toChild, &inherit, 0) ||
        !CreatePipe(&fromChild, &childOut, &inherit, 0)) {
        error = "the pipes to the reader cannot be made";
        return false;
    }
    // Both ends of each pipe were made inheritable. If the child inherited toChild, it would hold
    // its own input open and never see its end.
    SetHandleInformation(toChild, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(fromChild, HANDLE_FLAG_INHERIT, 0);
    std::string commandLine = "\"" + program + "\"";
    for (const std::string& argument : arguments)
        commandLine += " \"" + argument + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = childIn;
    startup.hStdOutput = childOut;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION info{};
    const BOOL made =
        CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                       CREATE_SUSPENDED | CREATE_NO_WINDOW, nullptr, nullptr, &startup, &info);
    // Once the parent's copy of childOut is closed, the pipe breaks when the child goes, which is
    // how readSome() learns of the end.
    CloseHandle(childIn);
    CloseHandle(childOut);
    // The child is still suspended here, so none of its code runs before the limits hold.
    if (!made || !applyChildLimits(limits, info.hProcess)) {
        if (made)
            TerminateProcess(info.hProcess, 1);
        error = "the reader cannot be started";
        CloseHandle(toChild);
        CloseHandle(fromChild);
        return false;
    }
    ResumeThread(info.hThread);
    CloseHandle(info.hThread);
    process_ = info.hProcess;
    toChild_ = toChild;
    fromChild_ = fromChild;
    return true;
}

bool TChildProcess::writeAll(const char* data, std::size_t size) {
    while (size > 0) {
        DWORD written = 0;
        // WriteFile takes a 32-bit size, so data goes in pieces of at most 1 MiB: 2.5 MiB takes at
        // least three calls.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1 << 20));
        if (!WriteFile(static_cast<HANDLE>(toChild_), data, chunk, &written, nullptr))
            return false;
        data += written;
        size -= written;
    }
    return true;
}

long TChildProcess::readSome(char* buffer, std::size_t size, int timeoutMs) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        DWORD waiting = 0;
        // Peeking does not block, which makes the time limit possible; it fails once the pipe is
        // broken.
        if (!PeekNamedPipe(static_cast<HANDLE>(fromChild_), nullptr, 0, nullptr, &waiting, nullptr))
            return -1;
        if (waiting > 0) {
            DWORD got = 0;
            // Asks for no more than is waiting, so ReadFile returns at once: with 100 bytes
            // waiting and room for 4096, it reads 100.
            if (!ReadFile(static_cast<HANDLE>(fromChild_), buffer,
                          static_cast<DWORD>(std::min<std::size_t>(size, waiting)), &got, nullptr))
                return -1;
            return static_cast<long>(got);
        }
        if (std::chrono::steady_clock::now() >= until)
            return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

TChildEnd TChildProcess::kill() {
    if (!started())
        return {};
    TerminateProcess(static_cast<HANDLE>(process_), 1);
    return wait();
}

TChildEnd TChildProcess::wait() {
    if (!started())
        return {};
    if (WaitForSingleObject(static_cast<HANDLE>(process_),
                            static_cast<DWORD>(kEndingTime.count())) != WAIT_OBJECT_0)
        TerminateProcess(static_cast<HANDLE>(process_), 1);
    // TerminateProcess only begins the ending, so this waits until the process is really gone and
    // its exit code is final.
    WaitForSingleObject(static_cast<HANDLE>(process_), INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(static_cast<HANDLE>(process_), &code);
    CloseHandle(static_cast<HANDLE>(process_));
    CloseHandle(static_cast<HANDLE>(toChild_));
    CloseHandle(static_cast<HANDLE>(fromChild_));
    process_ = toChild_ = fromChild_ = nullptr;
    // An access violation and the like end the child with its code.
    return {false, static_cast<int>(code)};
}

#endif
