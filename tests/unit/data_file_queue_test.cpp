#include "lib/data_file_queue.h"

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

namespace driftleaf {
namespace {

// Saves given while a write runs wait; those that follow one another merge
// into one write of the latest content, answered for each; other work keeps
// its place; the queue finishes everything before it goes.
TEST(DataFileQueue, MergesWaitingSavesInOrderAndFinishesBeforeItGoes) {
  std::vector<std::string> log;  // touched only on the queue's thread until it has gone
  std::promise<void> first_began;
  std::promise<void> go_on;
  std::shared_future<void> may_go_on = go_on.get_future().share();
  std::vector<std::string> answers;
  {
    DataFileQueue queue([&](std::string_view content) -> Outcome<Done> {
      log.push_back("write " + std::string(content));
      if (content == "a") {
        first_began.set_value();
        may_go_on.wait();
      }
      if (content == "bad") return Failure{"disk full"};
      return Done{};
    });
    auto answer = [&answers](std::string name) {
      return [&answers, name](const Outcome<Done>& written) {
        answers.push_back(name + (failure_of(written) ? ": " + failure_of(written)->text : ": ok"));
      };
    };
    queue.save("a", answer("a"));
    first_began.get_future().wait();
    queue.save("b", answer("b"));
    queue.save("c", answer("c"));
    queue.run([&log] { log.push_back("load"); });
    queue.save("d", answer("d"));
    queue.save("bad", answer("e"));
    go_on.set_value();
  }
  EXPECT_EQ(log, (std::vector<std::string>{"write a", "write c", "load", "write bad"}));
  EXPECT_EQ(answers, (std::vector<std::string>{"a: ok", "b: ok", "c: ok", "d: disk full", "e: disk full"}));
}

}  // namespace
}  // namespace driftleaf
