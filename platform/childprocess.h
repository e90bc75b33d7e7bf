// A helper process of our own, started under limits and spoken to through
// its standard input and output, which are one two-way channel. Unlike
// QProcess it belongs to no thread: whichever thread holds it may use it,
// so a pool can hand one process from thread to thread. Plain C++.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What the child may take. 0 leaves a limit off.
struct TChildLimits {
    std::int64_t MemoryBytes = 0; // address space (Linux) or committed memory (Windows)
    // The largest file the child may write (POSIX only): a write beyond it
    // fails (EFBIG) rather than ending the child.
    std::int64_t FileBytes = 0;
};

// How a child ended.
struct TChildEnd {
    bool Signalled = false; // ended by a signal (Windows: never)
    int Code = 0;           // its exit code, or the signal that ended it
};

// Applies limits to a child being started: the one place that knows how a
// system limits a process. On Linux and other POSIX systems it runs in the
// child between fork and exec and sets resource limits (address space, no
// core dump), so it only makes async-signal-safe calls; on Windows it puts
// the suspended child into a job object whose limits hold for it and for
// every process it starts, and that ends them all when the parent goes.
// handle: nothing on POSIX, the child's process handle on Windows.
bool applyChildLimits(const TChildLimits& limits, void* handle);

class TChildProcess {
  public:
    TChildProcess() = default;
    // Ends the child at once if it still runs.
    ~TChildProcess();
    TChildProcess(const TChildProcess&) = delete;
    TChildProcess& operator=(const TChildProcess&) = delete;

    // Starts program with the arguments under limits; false, with the
    // system's reason in error, when it cannot be started.
    bool start(const std::string& program, const std::vector<std::string>& arguments,
               const TChildLimits& limits, std::string& error);
    bool started() const;

    // Writes all of data to the child's input; false once the child is gone.
    bool writeAll(const char* data, std::size_t size);
    // Reads what the child has written, waiting at most timeoutMs for the
    // first byte: the number of bytes read, 0 when the time passed, -1 at
    // the end of its output (it has closed it or ended).
    long readSome(char* buffer, std::size_t size, int timeoutMs);

    // Ends the child at once and waits for it to go.
    TChildEnd kill();
    // Waits for the child to end on its own, after the end of its output.
    TChildEnd wait();

  private:
#ifdef _WIN32
    void* process_ = nullptr;
    void* toChild_ = nullptr;
    void* fromChild_ = nullptr;
#else
    int pid_ = -1;
    int channel_ = -1; // our end of the socket pair
#endif
};
