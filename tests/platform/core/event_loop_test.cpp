/*
 * Tests the cooperative threads and timers of the event loop under the headless Harness, whose
 * clock moves only as runFor or runUntilIdle drive the loop. Each test makes its own Harness
 * first; a Thread gets a body, is started with Run, and the body runs only when the harness turns
 * the loop. Trace stamps each line with the harness time, so one vector comparison checks both
 * order and timing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend/headless/harness.h"
#include "platform/core/event_loop.h"

namespace pf {
namespace {

// Lines read "<ms> text", stamped from h, which must be set before the first call.
struct Trace {
  std::vector<std::string> lines;
  Harness* h;
  void operator()(const std::string& s) { lines.push_back(std::to_string(h->now()) + " " + s); }
};

TEST(ThreadControl, RunMarksRunningAtOnceAndBodyStartsAtNextTurn) {
  Harness h;
  bool started = false;
  Thread t("ThrA", [&] { started = true; });
  EXPECT_EQ(t.State(), Thread::kNotRunning);
  t.Run();
  EXPECT_NE(t.State(), Thread::kNotRunning);
  EXPECT_FALSE(started);
  h.runUntilIdle();
  EXPECT_TRUE(started);
  EXPECT_EQ(t.State(), Thread::kNotRunning);
}

TEST(ThreadControl, SleepsNeverWakeEarlyAndTimesAddUp) {
  Harness h;
  Trace tr{{}, &h};
  // Filled in after the Thread is built, since the body needs its own Thread to Sleep; the lambda
  // holds the pointer by reference, so setting it before Run is enough.
  Thread* self = nullptr;
  Thread t("ThrA", [&] {
    tr("start");
    self->Sleep(250);
    tr("after 250");
    self->Sleep(50);
    tr("after 50");
  });
  self = &t;
  t.Run();
  h.runUntilIdle();
  // Sleeps count from the wake time: 0 + 250 = 250, then 250 + 50 = 300.
  EXPECT_EQ(tr.lines, (std::vector<std::string>{"0 start", "250 after 250", "300 after 50"}));
}

TEST(ThreadControl, RunWhileRunningDoesNothingAndThreadCanRunAgain) {
  Harness h;
  int runs = 0;
  Thread* self = nullptr;
  Thread t("ThrA", [&] {
    ++runs;
    self->Sleep(100);
  });
  self = &t;
  t.Run();
  h.runFor(50);
  t.Run();  // still sleeping: ignored
  h.runUntilIdle();
  EXPECT_EQ(runs, 1);
  t.Run();
  h.runUntilIdle();
  EXPECT_EQ(runs, 2);
  // The first run sleeps from 0 to 100, the Run at 50 is dropped, and the second run sleeps from
  // 100 to 200.
  EXPECT_EQ(h.now(), 200);
}

TEST(ThreadControl, ThreadsWokenTogetherRunInOrderOfTheirSleeps) {
  Harness h;
  Trace tr{{}, &h};
  Thread *pa = nullptr, *pb = nullptr;
  Thread a("A", [&] {
    pa->Sleep(100);
    tr("A");
  });
  Thread b("B", [&] {
    pb->Sleep(100);
    tr("B");
  });
  pa = &a;
  pb = &b;
  a.Run();
  b.Run();
  h.runUntilIdle();
  // Both are due at 100; A went to sleep first, so it wakes first.
  EXPECT_EQ(tr.lines, (std::vector<std::string>{"100 A", "100 B"}));
}

TEST(ThreadControl, YieldingLoopDoesNotShiftTimeButSpinningLoopLetsTimePass) {
  Harness h;
  Trace tr{{}, &h};
  bool flag = false;
  Thread* pa = nullptr;
  Thread waiter("Waiter", [&] {
    // A wait loop of the usual shape: sleep, then give way at the end of the pass.
    for (int i = 0; i < 3; ++i) {
      pa->Sleep(200);
      yieldThread();
    }
    tr("waited");
  });
  pa = &waiter;
  Thread spinner("Spinner", [&] {
    while (!flag) yieldThread();
    tr("spun");
  });
  waiter.Run();
  h.runUntilIdle();
  // Yielding adds no time: three 200 ms sleeps end at exactly 600.
  EXPECT_EQ(tr.lines.back(), "600 waited");
  spinner.Run();
  // The spinner only yields and never sleeps, yet the clock still moves to this timer at now + 5,
  // so the flag is set and "605 spun" follows.
  EventLoop::get().addTimer(h.now() + 5, [&] { flag = true; });
  h.runUntilIdle();
  EXPECT_EQ(tr.lines.back(), "605 spun");
}

TEST(ThreadControl, QuitUnwindsSleepingThreadsSoTheirDestructorsRun) {
  Harness h;
  bool destroyed = false;
  bool resumed = false;
  struct Guard {
    bool* flag;
    ~Guard() { *flag = true; }
  };
  Thread* self = nullptr;
  Thread t("ThrA", [&] {
    Guard g{&destroyed};
    self->Sleep(10'000);
    resumed = true;
  });
  self = &t;
  t.Run();
  h.runFor(100);
  Quit(0);
  // Shutdown unwinds the body out of its Sleep: Guard's destructor runs and the line after Sleep
  // never does.
  EventLoop::get().shutdown();
  EXPECT_TRUE(destroyed);
  EXPECT_FALSE(resumed);
  EXPECT_EQ(t.State(), Thread::kNotRunning);
  EXPECT_EQ(EventLoop::get().exitStatus(), 0);
}

TEST(ThreadControl, AnErrorEscapingABodyIsReportedAndQuitsWithStatusOne) {
  Harness h;
  Thread t("ThrA", [&] { throw std::runtime_error("boom"); });
  t.Run();
  testing::internal::CaptureStderr();
  h.runUntilIdle();
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("boom"), std::string::npos);
  EXPECT_TRUE(EventLoop::get().quitting());
  EXPECT_EQ(EventLoop::get().exitStatus(), 1);
}

TEST(EventLoop, TimersRunInTimeOrderThenInOrderAdded) {
  Harness h;
  std::vector<int> order;
  auto& loop = EventLoop::get();
  loop.addTimer(30, [&] { order.push_back(3); });
  loop.addTimer(10, [&] { order.push_back(1); });
  loop.addTimer(30, [&] { order.push_back(4); });
  auto id = loop.addTimer(20, [&] { order.push_back(99); });
  loop.addTimer(20, [&] { order.push_back(2); });
  loop.cancelTimer(id);
  h.runUntilIdle();
  // The cancelled timer never runs; ties at 20 and at 30 keep the order they were added in, so 2
  // follows no other 20 and 3 precedes 4.
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(h.now(), 30);
}

TEST(EventLoop, RunForMovesTheClockExactly) {
  Harness h;
  h.runFor(1234);
  EXPECT_EQ(h.now(), 1234);
  h.runFor(0);
  EXPECT_EQ(h.now(), 1234);
}

TEST(EventLoop, ManyThreadsWithDeepStacksRunSideBySide) {
  Harness h;
  std::vector<std::unique_ptr<Thread>> threads;
  int done = 0;
  for (int i = 0; i < 37; ++i) {
    threads.push_back(std::make_unique<Thread>("T" + std::to_string(i), [&, i] {
      // A 64 KiB buffer on each of 37 threads, each sleeping 50 + i ms five times so their turns
      // interleave; buf[0] still holding i at the end shows no thread wrote over another's stack.
      char buf[64 * 1024];
      buf[0] = char(i);
      for (int k = 0; k < 5; ++k) threads[size_t(i)]->Sleep(50 + i);
      done += buf[0] == char(i);
    }));
  }
  for (auto& t : threads) t->Run();
  h.runUntilIdle();
  EXPECT_EQ(done, 37);
}

}  // namespace
}  // namespace pf
