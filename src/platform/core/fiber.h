// Fibers: stacks of their own, switched by hand on the one OS thread that runs all course code.
#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <memory>

namespace pf {

class Fiber {
 public:
  static constexpr size_t kStackSize = 512 * 1024;

  explicit Fiber(std::function<void()> body);
  ~Fiber();
  Fiber(const Fiber&) = delete;
  Fiber& operator=(const Fiber&) = delete;

  // Switches from the scheduler into the fiber until it suspends or its body returns.
  void resume();
  // Switches from the running fiber back to whoever resumed it.
  static void suspend();
  // The fiber running now, or nullptr on the scheduler's own stack.
  static Fiber* current();

  bool started() const { return started_; }
  bool finished() const { return finished_; }
  // An exception that escaped the body (the body's end counts as finished).
  std::exception_ptr error() const { return error_; }

 private:
  struct Impl;
  static void trampoline(unsigned lo, unsigned hi);
  void run();

  std::unique_ptr<Impl> impl_;
  std::function<void()> body_;
  bool started_ = false;
  [[maybe_unused]] bool entered_ = false;  // the release switch only: set on the first entry
  bool finished_ = false;
  std::exception_ptr error_;
};

}  // namespace pf
