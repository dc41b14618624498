// Readers racing on an empty slot: each builds an index, exactly one is published, and every
// reader and every copy taken meanwhile sees either nothing or that one whole index.
#include "calendar/derived_slot.h"

#include <gtest/gtest.h>

#include <latch>
#include <thread>

#include "calendar/index.h"
#include "engine_fixtures.h"

namespace marvek {
namespace {

using namespace engine_test;

TEST(DerivedSlotThreads, RacingBuildersPublishOneIndexThatCopiesShare) {
  CalendarGenerator generate(7);
  Calendar calendar = generate.plain();
  const Instant t = generate.instant();
  for (int round = 0; round < 200; ++round) {
    calendar.derived.reset();
    std::latch start(3);  // the three threads meet the empty slot together
    const CalendarIndex* built[2] = {nullptr, nullptr};
    Calendar copy;
    auto build = [&](int builder) {
      start.arrive_and_wait();
      built[builder] = &calendar_index(calendar);
    };
    std::thread first(build, 0);
    std::thread second(build, 1);
    std::thread copier([&] {
      start.arrive_and_wait();
      copy = calendar;
    });
    first.join();
    second.join();
    copier.join();
    ASSERT_EQ(built[0], built[1]);
    ASSERT_EQ(built[0], calendar.derived.point.get());
    const CalendarIndex* shared = copy.derived.point.get();
    ASSERT_TRUE(shared == nullptr || shared == built[0]);
    ASSERT_EQ(built[0]->capacity_at(t), capacity_at(calendar, t));
  }
}

TEST(DerivedSlot, ResetEmptiesOnlyItsOwnSlot) {
  Calendar calendar = monday_with_lunch();
  const CalendarIndex& index = calendar_index(calendar);
  Calendar copy = calendar;
  calendar.derived.reset();
  EXPECT_EQ(calendar.derived.point.get(), nullptr);
  EXPECT_EQ(copy.derived.point.get(), &index);
}

}  // namespace
}  // namespace marvek
