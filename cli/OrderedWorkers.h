#pragma once
// Work on worker threads whose results are handed on in the order the work came in.

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace cli {

// Blocks worked on worker threads and handed back in the order they were handed in; at most two
// blocks a worker are held at any time, and no more than bytesOut of them (a block's weight). One
// job keeps to one core: the blocks are worked in the calling thread, between the readings.
template <typename Block> class OrderedWorkers {
  public:
    using Work = std::function<void(Block&)>;

    OrderedWorkers(int jobs, std::size_t bytesOut, const std::function<Work()>& makeWork,
                   std::function<void(Block&)> deliver)
        : limit_(2 * static_cast<std::size_t>(jobs)), bytesOutLimit_(bytesOut),
          deliver_(std::move(deliver)) {
        // A thread the system cannot start (a process or address-space limit) leaves fewer
        // workers; with none, the blocks are priced here.
        try {
            for (int job = 0; job < jobs; ++job) {
                threads_.emplace_back([this, makeWork] { Serve(makeWork); });
            }
        } catch (const std::system_error&) {
        }
        if (jobs == 1 || threads_.empty()) {
            inline_ = makeWork();
        }
    }
    OrderedWorkers(const OrderedWorkers&) = delete;
    OrderedWorkers& operator=(const OrderedWorkers&) = delete;
    ~OrderedWorkers() {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        work_.notify_all();
        for (std::thread& thread : threads_) {
            thread.join();
        }
    }

    void Submit(Block block) {
        if (inline_ && threads_.empty()) {
            (*inline_)(block);
            deliver_(block);
            return;
        }
        std::unique_lock lock(mutex_);
        bytesOut_ += block.weight;
        waiting_.emplace(submitted_++, std::move(block));
        work_.notify_one();
        DeliverDone(lock, false);
    }
    // Every block handed in is handed back.
    void Finish() {
        std::unique_lock lock(mutex_);
        DeliverDone(lock, true);
    }

  private:
    void Serve(const std::function<Work()>& makeWork) {
        std::optional<Work> work;
        std::unique_lock lock(mutex_);
        for (;;) {
            work_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
            if (stopping_) {
                return;
            }
            auto next = waiting_.extract(waiting_.begin());
            lock.unlock();
            try {
                if (!work) {
                    work = makeWork();
                }
                (*work)(next.mapped());
            } catch (...) {
                lock.lock();
                failure_ = std::current_exception();
                done_.notify_all();
                continue;
            }
            lock.lock();
            finished_.insert(std::move(next));
            done_.notify_all();
        }
    }

    // Delivers finished blocks in order until all are back, or until those still out are no
    // more than the limit and weigh no more than the bytes allowed out.
    void DeliverDone(std::unique_lock<std::mutex>& lock, bool all) {
        while (submitted_ > delivered_ &&
               (all || submitted_ - delivered_ > limit_ || bytesOut_ > bytesOutLimit_)) {
            done_.wait(lock, [this] { return failure_ || finished_.contains(delivered_); });
            if (failure_) {
                std::rethrow_exception(failure_);
            }
            auto next = finished_.extract(delivered_);
            bytesOut_ -= next.mapped().weight;
            lock.unlock();
            deliver_(next.mapped());
            lock.lock();
            ++delivered_;
        }
    }

    const std::size_t limit_;
    const std::size_t bytesOutLimit_;
    std::function<void(Block&)> deliver_;
    std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable done_;
    std::map<std::size_t, Block> waiting_;
    std::map<std::size_t, Block> finished_;
    std::size_t submitted_ = 0;
    std::size_t delivered_ = 0;
    std::size_t bytesOut_ = 0;
    bool stopping_ = false;
    std::exception_ptr failure_;
    std::optional<Work> inline_;
    std::vector<std::thread> threads_;
};

} // namespace cli
