// The event loop: one loop, timers on one clock, input events and the cooperative thread controls.
#pragma once

#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/backend.h"

namespace pf {

class Thread;
void yieldThread();

class EventLoop {
 public:
  using TimerId = uint64_t;

  static EventLoop& get();

  // The backend: the clock, the input and the screen. Tests install the headless one.
  void setBackend(Backend* b);
  Backend* backend() const { return backend_; }

  int64_t now() const;

  // Runs `fn` on the loop at `atMs` (not before). Timers due at the same time run in the order they were added.
  TimerId addTimer(int64_t atMs, std::function<void()> fn);
  void cancelTimer(TimerId id);
  // Runs `fn` on the loop at its next turn.
  void post(std::function<void()> fn);

  // Where input goes: the window sets these.
  std::function<void(const InputEvent&)> inputHandler;
  // Called after each turn: the window composes and presents its frame if it changed.
  std::function<void()> afterTurn;

  // `Quit`: the loop returns once the running turn is over.
  void quit(int status);
  bool quitting() const { return quitting_; }
  int exitStatus() const { return status_; }

  // Runs until Quit. Returns the exit status.
  int run();
  // One turn: delivers what is due, runs the ready threads. With a virtual clock, advances the clock to the next
  // deadline first when nothing is ready, but not past `limitMs`. Returns false when there is nothing more to do
  // before `limitMs` (or ever, for -1).
  bool turn(int64_t limitMs = -1);

  // An error that escaped a handler or a thread body: reported on stderr; the loop then quits with status 1.
  void reportUnhandled(std::exception_ptr e);

  // Used by thread controls.
  void makeReady(Thread* t);
  bool hasReady() const { return !ready_.empty(); }
  int64_t nextDeadline() const;  // -1 when no timer is pending

  // Unwinds every thread that has not ended (at shut-down) and forgets all timers and posted calls.
  void shutdown();
  // Forgets everything, for a fresh start in tests.
  void reset();

 private:
  struct Timer {
    int64_t at;
    uint64_t seq;
    std::function<void()> fn;
  };
  friend class Thread;
  void deliverDue(int64_t now, std::vector<InputEvent>& input);
  void runReady();
  void drainPosted();

  Backend* backend_ = nullptr;
  std::map<std::pair<int64_t, uint64_t>, TimerId> order_;
  std::map<TimerId, Timer> timers_;
  uint64_t nextSeq_ = 1;
  std::deque<std::function<void()>> posted_;
  std::deque<Thread*> ready_;
  bool quitting_ = false;
  int status_ = 0;
};

// `Thread`: a thread control. Its body runs on a fiber of its own; it gives way only in Sleep, at an explicit
// yield and when the body ends.
class Thread {
 public:
  static constexpr int kRunning = 0, kWaiting = 1, kSleeping = 3, kNotRunning = 4;

  Thread(std::string name, std::function<void()> body);
  ~Thread();
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  const std::string& name() const { return name_; }
  void setBody(std::function<void()> body) { body_ = std::move(body); }

  // Starts the body at the next scheduling point. Does nothing while the thread runs.
  void Run();
  // 4 when not running.
  int State() const { return state_; }
  // Sleeps the running thread `ms` milliseconds. Only on the thread itself.
  //
  // Deadlines are absolute: a thread woken a little late (at most kCatchUpMs) counts its next sleep from the time
  // it was due, not from when it got to run, so that a frame animation of many steps does not drift. A sleep never
  // ends before its deadline. On the virtual clock nothing is ever late, so every sleep is exactly `ms` long.
  void Sleep(int ms);
  static constexpr int64_t kCatchUpMs = 15;

  // Used by the loop.
  void resumeFromLoop();
  bool cancel();  // unwinds a suspended thread; true if it was suspended
  // True when the thread has given way so often at this instant without sleeping that it can only be waiting
  // for time to pass (a loop that reads a file gives way once per line, far fewer times than this).
  static constexpr int kSpinLimit = 1000;
  bool yieldedAtSameTime(int64_t now) const { return lastYield_ == now && spins_ >= kSpinLimit; }
  void markYield(int64_t now) {
    spins_ = lastYield_ == now ? spins_ + 1 : 0;
    lastYield_ = now;
  }
  static Thread* running();

  // Priority and stack size of the old framework, kept and not used.
  int Priority = 5;
  int StackSize = 0;

 private:
  friend class EventLoop;
  friend void yieldThread();
  void finish();

  std::string name_;
  std::function<void()> body_;
  std::unique_ptr<class Fiber> fiber_;
  int state_ = kNotRunning;
  bool cancelled_ = false;
  int64_t lastYield_ = -1;
  int spins_ = 0;
  EventLoop::TimerId wakeTimer_ = 0;
  int64_t dueAt_ = -1;  // when the last sleep was due to end
};

// Gives way at the end of a loop pass: the running thread goes to the back of the ready queue. Outside a thread
// it does nothing.
void yieldThread();

// Thrown inside a thread that is unwound at shut-down. Course code never catches it.
struct ThreadCancelled {};

// `Quit`.
void Quit(int status = 0);

}  // namespace pf
