// The data file's reads and writes, on a thread of their own, so that no
// caller waits on the disk. Work runs in the order it was given. Saves not
// yet begun that follow one another are merged: the latest content is
// written once, and every merged save is answered with that write's outcome
// (its data is superseded by data that is on disk, or failed with it).
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "lib/outcome.h"

namespace driftleaf {

class DataFileQueue {
 public:
  using Write = std::function<Outcome<Done>(std::string_view content)>;
  // Called on the queue's thread once the write carrying the save has ended.
  using SaveDone = std::function<void(const Outcome<Done>&)>;

  // `write` replaces the data file durably (lib/commands.h save_data).
  explicit DataFileQueue(Write write);
  // Finishes every save and job given, then ends the thread.
  ~DataFileQueue();
  DataFileQueue(const DataFileQueue&) = delete;
  DataFileQueue& operator=(const DataFileQueue&) = delete;

  void save(std::string content, SaveDone done);
  // Runs `job` on the queue's thread after everything given before it.
  void run(std::function<void()> job);

 private:
  struct Work {
    std::optional<std::string> content;  // a save, else `job`
    std::vector<SaveDone> done;
    std::function<void()> job;
  };
  void push(Work work);
  void loop();

  Write write_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Work> waiting_;
  bool stopping_ = false;
  std::thread thread_;  // started with the first work
};

}  // namespace driftleaf
