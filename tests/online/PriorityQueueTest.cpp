// The priority queue: lowest number first, arrival order among equals, reinsertion and lookups.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "online/Pair.h"
#include "online/PriorityQueue.h"

namespace {

// Empties the queue from the front, naming the items in the order they come out.
std::string Drain(PriorityQueue<std::string>& queue) {
  std::string order;
  while (std::optional<std::string> item = queue.Dequeue()) order += *item;
  return order;
}

TEST(PriorityQueue, ServesTheLowestNumberFirstAndEqualNumbersInArrivalOrder) {
  // The priority is used for Reinsert alone; for Remove it is just a placeholder.
  struct Step {
    enum { Reinsert, Remove } kind;
    const char* item;
    int priority;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;  // after A and B at 1 and C at 0
    const char* order;
  };
  // A reinserted item counts as newly arrived. B moved to 0 lands behind C, which was already
  // there, giving C, B, A; A moved to its own 1 lands behind B, with the same result. In the last
  // case only the final number counts: B ends at 2, behind A.
  const Case cases[] = {
      {"as queued", {}, "CAB"},
      {"B moved to 0 arrives after C", {{Step::Reinsert, "B", 0}}, "CBA"},
      {"A moved to its own number goes behind B", {{Step::Reinsert, "A", 1}}, "CBA"},
      {"moving an item never queued changes nothing", {{Step::Reinsert, "X", 0}}, "CAB"},
      {"removing B by value", {{Step::Remove, "B", 0}}, "CA"},
      {"removing an item never queued changes nothing", {{Step::Remove, "X", 0}}, "CAB"},
      {"B moved twice", {{Step::Reinsert, "B", 0}, {Step::Reinsert, "B", 2}}, "CAB"},
  };
  for (const Case& c : cases) {
    PriorityQueue<std::string> queue;
    queue.Enqueue("A", 1);
    queue.Enqueue("B", 1);
    queue.Enqueue("C", 0);
    for (const Step& step : c.steps) {
      if (step.kind == Step::Reinsert) {
        queue.Reinsert(step.item, step.priority);
      } else {
        std::optional<std::string> removed = queue.Dequeue(std::string(step.item));
        // X is the item that was never queued, so its removal must give nothing, while a queued
        // item must be returned.
        EXPECT_EQ(removed.has_value(), std::string(step.item) != "X") << c.name;
      }
    }
    EXPECT_EQ(Drain(queue), c.order) << c.name;
  }
}

TEST(PriorityQueue, AnEmptyQueueAndPositionsOutsideItGiveNothing) {
  PriorityQueue<std::string> queue;
  EXPECT_FALSE(queue.Dequeue());
  EXPECT_FALSE(queue.Front());
  EXPECT_FALSE(queue.Item(0));
  queue.Enqueue("A", 5);
  queue.Enqueue("B", 3);
  EXPECT_EQ(queue.Front(), "B");
  EXPECT_EQ(queue.Count(), 2);
  // Positions follow the serving order and not the order of insertion: B at 3 is position 0, A at
  // 5 is position 1.
  EXPECT_EQ(queue.Item(1), "A");
  // With two items the valid positions are 0 and 1, so these are the nearest ones outside on
  // either side.
  for (int index : {-1, 2}) {
    EXPECT_FALSE(queue.Item(index)) << index;
    EXPECT_FALSE(queue.GetKey(index)) << index;
  }
}

TEST(PriorityQueue, ItemsAreFoundByIdentityAndClearingKeepsTheArrivalCount) {
  PriorityQueue<std::shared_ptr<int>> queue;
  auto first = std::make_shared<int>(7);
  // Same value, different object: a lookup that compared the integers would find the first pointer
  // and remove the wrong item.
  auto twin = std::make_shared<int>(7);
  queue.Enqueue(first, 1);
  queue.Enqueue(twin, 1);
  queue.Enqueue(std::make_shared<int>(8), 1);
  EXPECT_EQ(queue.Dequeue(twin), twin);
  EXPECT_EQ(queue.Count(), 2);
  EXPECT_EQ(queue.Front(), first);

  queue.Clear();
  EXPECT_EQ(queue.Count(), 0);
  queue.Enqueue(first, 9);
  // The second half of the key is the arrival number. Three items were queued before Clear, so
  // this fourth Enqueue gets 4; a count reset by Clear would have started again.
  EXPECT_EQ(queue.GetKey(0), (Pair<int32_t>(9, 4)));
}

}  // namespace
