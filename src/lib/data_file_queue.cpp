/*
 * Runs saves and jobs one at a time on a single thread, in the order given. save() and run()
 * append to waiting_ under mutex_, and loop() takes from its front. Destruction sets stopping_,
 * which ends the loop only once waiting_ is empty.
 */
#include "lib/data_file_queue.h"

#include <utility>

namespace driftleaf {

DataFileQueue::DataFileQueue(Write write) : write_(std::move(write)) {}

DataFileQueue::~DataFileQueue() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
}

void DataFileQueue::save(std::string content, SaveDone done) {
  std::unique_lock lock(mutex_);
  // Only the last entry may absorb a save: with A, B, job, C waiting, B replaces A, but C stays
  // behind the job.
  if (!waiting_.empty() && waiting_.back().content) {
    Work& last = waiting_.back();
    last.content = std::move(content);
    last.done.push_back(std::move(done));
    return;
  }
  lock.unlock();
  Work work;
  work.content = std::move(content);
  work.done.push_back(std::move(done));
  push(std::move(work));
}

void DataFileQueue::run(std::function<void()> job) {
  Work work;
  work.job = std::move(job);
  push(std::move(work));
}

void DataFileQueue::push(Work work) {
  {
    std::lock_guard lock(mutex_);
    waiting_.push_back(std::move(work));
    if (!thread_.joinable()) thread_ = std::thread([this] { loop(); });
  }
  wake_.notify_one();
}

void DataFileQueue::loop() {
  for (;;) {
    std::unique_lock lock(mutex_);
    wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
    if (waiting_.empty()) return;  // stopping, with nothing left to do
    Work work = std::move(waiting_.front());
    waiting_.pop_front();
    // Unlocked here so that save() and run() do not wait for the write, and callbacks may call
    // them.
    lock.unlock();
    if (work.content) {
      const Outcome<Done> written = write_(*work.content);
      for (auto& done : work.done) done(written);
    } else {
      work.job();
    }
  }
}

}  // namespace driftleaf
