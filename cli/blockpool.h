// Input lines checked on several threads in blocks, and the blocks' records
// written in input order by the thread that reads the input. Only a few
// blocks are under way at once, so memory stays the same whatever the
// input's size.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// A block of input lines, one after another in one string, and the records
// written for them.
class TLineBlock {
  public:
    void add(std::string_view line, bool cut);
    std::size_t lines() const { return ends_.size(); }
    std::string_view line(std::size_t i) const;
    bool cut(std::size_t i) const { return cut_[i] != 0; }
    // Whether the block is large enough to hand over.
    bool full() const;
    void clear();

    std::string Output;      // what the lines' records are, as they are written
    std::uint64_t Index = 0; // the block's place in the input, from 0

  private:
    std::string text_;
    std::vector<std::size_t> ends_;
    std::vector<std::uint8_t> cut_;
};

class TBlockPool {
  public:
    // Turns the lines of a block into its Output; called with the index of
    // the runner (from 0 to threads - 1), each index on one thread at a time.
    using TWork = std::function<void(int runner, TLineBlock&)>;
    // Writes the Output of a block; called in input order on the thread that
    // hands the blocks over. False stops the run.
    using TWrite = std::function<bool(const TLineBlock&)>;

    // threads - 1 threads of its own; the thread that hands the blocks over
    // works too while it waits for the oldest one.
    TBlockPool(int threads, TWork work, TWrite write);
    // Waits for the blocks under way; writes no more of them.
    ~TBlockPool();
    TBlockPool(const TBlockPool&) = delete;
    TBlockPool& operator=(const TBlockPool&) = delete;

    // The block to fill next.
    TLineBlock& filling() { return *filling_; }
    // Hands the filled block over, and writes those done in order, waiting
    // while too many are under way. False once writing failed.
    bool submit();
    // Hands over what was filled and writes every block. False once writing
    // failed.
    bool finish();

  private:
    struct TSlot {
        std::unique_ptr<TLineBlock> Block;
        bool Taken = false;
        bool Done = false;
    };
    void runWorker(int runner);
    bool writeDone(std::unique_lock<std::mutex>& lock, std::size_t keep);
    bool helpOrWait(std::unique_lock<std::mutex>& lock);
    void workOn(TSlot& slot, int runner, std::unique_lock<std::mutex>& lock);

    TWork work_;
    TWrite write_;
    std::size_t maxUnderWay_;
    std::unique_ptr<TLineBlock> filling_;
    std::mutex mutex_;
    std::condition_variable workReady_;
    std::condition_variable blockDone_;
    std::deque<std::unique_ptr<TSlot>> underWay_; // in input order
    std::vector<std::unique_ptr<TLineBlock>> spare_;
    std::uint64_t submitted_ = 0;
    bool stopping_ = false;
    bool failed_ = false;
    std::vector<std::thread> threads_;
};
