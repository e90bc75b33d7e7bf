#include "cli/blockpool.h"

#include <algorithm>

namespace {

// A block is handed over at this many lines or bytes of text: large enough
// that handing over costs little beside checking, small enough that a few
// blocks per thread keep every thread busy to the end of the input.
constexpr std::size_t kBlockLines = 4096;
constexpr std::size_t kBlockBytes = 256 << 10;

} // namespace

void TLineBlock::add(std::string_view line, bool cut) {
    text_.append(line);
    ends_.push_back(text_.size());
    cut_.push_back(cut ? 1 : 0);
}

std::string_view TLineBlock::line(std::size_t i) const {
    const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
    return std::string_view(text_).substr(begin, ends_[i] - begin);
}

bool TLineBlock::full() const {
    return ends_.size() >= kBlockLines || text_.size() >= kBlockBytes;
}

void TLineBlock::clear() {
    text_.clear();
    ends_.clear();
    cut_.clear();
    Output.clear();
}

TBlockPool::TBlockPool(int threads, TWork work, TWrite write)
    : work_(std::move(work)), write_(std::move(write)),
      maxUnderWay_(2 * static_cast<std::size_t>(std::max(threads, 1)) + 1),
      filling_(std::make_unique<TLineBlock>()) {
    for (int runner = 1; runner < threads; ++runner)
        threads_.emplace_back([this, runner] { runWorker(runner); });
}

TBlockPool::~TBlockPool() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    workReady_.notify_all();
    for (std::thread& thread : threads_)
        thread.join();
}

void TBlockPool::runWorker(int runner) {
    std::unique_lock lock(mutex_);
    for (;;) {
        TSlot* next = nullptr;
        workReady_.wait(lock, [&] {
            for (const std::unique_ptr<TSlot>& slot : underWay_)
                if (!slot->Taken) {
                    next = slot.get();
                    return true;
                }
            return stopping_;
        });
        if (!next || stopping_)
            return;
        workOn(*next, runner, lock);
    }
}

// Works on a block with the lock released; the slot stays in underWay_
// until it is written, which waits for Done.
void TBlockPool::workOn(TSlot& slot, int runner, std::unique_lock<std::mutex>& lock) {
    slot.Taken = true;
    lock.unlock();
    work_(runner, *slot.Block);
    lock.lock();
    slot.Done = true;
    blockDone_.notify_all();
}

// The oldest block not yet taken is worked on here; with none left, waits
// for a block to be done.
bool TBlockPool::helpOrWait(std::unique_lock<std::mutex>& lock) {
    for (const std::unique_ptr<TSlot>& slot : underWay_)
        if (!slot->Taken) {
            workOn(*slot, 0, lock);
            return true;
        }
    blockDone_.wait(lock);
    return false;
}

// Writes the blocks done at the front, until at most keep are under way.
bool TBlockPool::writeDone(std::unique_lock<std::mutex>& lock, std::size_t keep) {
    for (;;) {
        while (!underWay_.empty() && underWay_.front()->Done) {
            std::unique_ptr<TSlot> slot = std::move(underWay_.front());
            underWay_.pop_front();
            lock.unlock();
            const bool written = failed_ || write_(*slot->Block);
            lock.lock();
            failed_ = failed_ || !written;
            spare_.push_back(std::move(slot->Block));
        }
        if (underWay_.size() <= keep)
            return !failed_;
        helpOrWait(lock);
    }
}

bool TBlockPool::submit() {
    std::unique_lock lock(mutex_);
    auto slot = std::make_unique<TSlot>();
    slot->Block = std::move(filling_);
    slot->Block->Index = submitted_++;
    underWay_.push_back(std::move(slot));
    workReady_.notify_one();
    const bool written = writeDone(lock, maxUnderWay_ - 1);
    if (spare_.empty()) {
        filling_ = std::make_unique<TLineBlock>();
    } else {
        filling_ = std::move(spare_.back());
        spare_.pop_back();
        filling_->clear();
    }
    return written;
}

bool TBlockPool::finish() {
    if (filling_->lines() > 0 && !submit())
        return false;
    std::unique_lock lock(mutex_);
    return writeDone(lock, 0);
}
