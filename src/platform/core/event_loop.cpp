/*
 * The event loop singleton and its cooperative threads. Each turn asks the backend for input,
 * waiting until the next timer deadline or the caller's limit, then delivers due timers, input and
 * posted calls, resumes the ready threads one at a time, and finally calls afterTurn. Threads run
 * on fibers: Sleep adds a timer that puts the thread back on the ready queue, while yieldThread
 * parks it in a separate queue that joins the ready queue only after the pass, so a thread that
 * keeps giving way runs at most once per turn. Errors that escape handlers or bodies are reported
 * and end the loop with status 1.
 */
#include "platform/core/event_loop.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "platform/core/fiber.h"

namespace pf {

namespace {

// Every constructed Thread is registered here by its constructor and removed by its destructor;
// shutdown walks this list.
std::vector<Thread*>& allThreads() {
  static std::vector<Thread*> threads;
  return threads;
}

// The Thread whose fiber is executing; each resume saves it and restores the previous value
// afterwards.
Thread* g_running = nullptr;

// Threads that gave way at the end of a loop pass wait for the next turn.
std::deque<Thread*>& yielded() {
  static std::deque<Thread*> q;
  return q;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// EventLoop

EventLoop& EventLoop::get() {
  static EventLoop loop;
  return loop;
}

void EventLoop::setBackend(Backend* b) { backend_ = b; }

int64_t EventLoop::now() const { return backend_ ? backend_->nowMs() : 0; }

// Ids double as sequence numbers, so the (at, id) key sorts by time and then by order added:
// timers at 100 ms with ids 3 and 5 fire 3 first.
EventLoop::TimerId EventLoop::addTimer(int64_t atMs, std::function<void()> fn) {
  TimerId id = nextSeq_++;
  timers_[id] = Timer{atMs, id, std::move(fn)};
  order_[{atMs, id}] = id;
  return id;
}

// An unknown id, or one that has already fired, is ignored; a timer leaves timers_ before its
// callback runs.
void EventLoop::cancelTimer(TimerId id) {
  auto it = timers_.find(id);
  if (it == timers_.end()) return;
  order_.erase({it->second.at, it->second.seq});
  timers_.erase(it);
}

void EventLoop::post(std::function<void()> fn) { posted_.push_back(std::move(fn)); }

int64_t EventLoop::nextDeadline() const { return order_.empty() ? -1 : order_.begin()->first.first; }

// The first quit wins; its status is kept and later calls change nothing.
void EventLoop::quit(int status) {
  if (quitting_) return;
  quitting_ = true;
  status_ = status;
}

// Rethrowing is the only way to read the message; an exception not derived from std::exception
// keeps "unknown error".
void EventLoop::reportUnhandled(std::exception_ptr e) {
  std::string what = "unknown error";
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    what = ex.what();
  } catch (...) {
  }
  std::fprintf(stderr, "morvane-talvore: unhandled error: %s\n", what.c_str());
  if (!quitting_) {
    quitting_ = true;
    status_ = 1;
  }
}

void EventLoop::makeReady(Thread* t) { ready_.push_back(t); }

void EventLoop::deliverDue(int64_t now, std::vector<InputEvent>& input) {
  // Timers first, in time order, then input; then calls posted by either.
  while (!order_.empty() && order_.begin()->first.first <= now && !quitting_) {
    TimerId id = order_.begin()->second;
    order_.erase(order_.begin());
    // Extracting the node before the call keeps fn alive even if the callback cancels its own id
    // or adds timers.
    auto node = timers_.extract(id);
    try {
      node.mapped().fn();
    } catch (...) {
      reportUnhandled(std::current_exception());
    }
  }
  for (const auto& ev : input) {
    if (quitting_) break;
    // A Quit event ends delivery; the events after it are dropped by the clear below.
    if (ev.type == InputEvent::Type::Quit) {
      quit(0);
      break;
    }
    if (inputHandler) {
      try {
        inputHandler(ev);
      } catch (...) {
        reportUnhandled(std::current_exception());
      }
    }
  }
  input.clear();
  drainPosted();
}

void EventLoop::drainPosted() {
  while (!posted_.empty() && !quitting_) {
    // Moving the call out and popping it first lets fn post more calls, which this same drain then
    // runs.
    auto fn = std::move(posted_.front());
    posted_.pop_front();
    try {
      fn();
    } catch (...) {
      reportUnhandled(std::current_exception());
    }
  }
}

void EventLoop::runReady() {
  while (!ready_.empty() && !quitting_) {
    Thread* t = ready_.front();
    ready_.pop_front();
    t->resumeFromLoop();
    // Calls that the thread posted (a Paint after a new backdrop, say) run before the next thread.
    drainPosted();
  }
  // Threads that yielded during the pass join the ready queue only now, so a thread yielding in a
  // loop cannot keep this pass going for ever.
  auto& y = yielded();
  while (!y.empty()) {
    ready_.push_back(y.front());
    y.pop_front();
  }
}

bool EventLoop::turn(int64_t limitMs) {
  if (quitting_ || !backend_) return false;
  std::vector<InputEvent> input;
  const bool virt = backend_->isVirtual();
  int64_t now = backend_->nowMs();
  bool idle = false;  // a virtual clock with nothing to do before the limit

  bool busy = !ready_.empty() || !posted_.empty();
  // On a virtual clock, when every ready thread is spinning at this instant, the clock is advanced
  // 1 ms. With now 50 and limit 50 the turn is idle instead; with limit -1 it waits until 51.
  if (busy && virt && posted_.empty()) {
    bool allSpinning = std::all_of(ready_.begin(), ready_.end(), [&](Thread* t) { return t->yieldedAtSameTime(now); });
    if (allSpinning) {
      // Only threads that keep giving way at this instant: let time pass.
      if (limitMs >= 0 && now + 1 > limitMs) {
        idle = true;
      } else {
        backend_->wait(now + 1, input);
        now = backend_->nowMs();
      }
    }
  }
  if (!busy) {
    int64_t deadline = nextDeadline();
    // A timer is already overdue, so waiting until now only gathers input.
    if (deadline >= 0 && deadline <= now) {
      backend_->wait(now, input);  // just gathers input
    } else if (virt) {
      // The limit comes before any deadline, so the clock jumps to the limit; the turn is idle if
      // nothing arrived.
      if (limitMs >= 0 && (deadline < 0 || deadline > limitMs)) {
        backend_->wait(limitMs, input);
        if (input.empty()) idle = true;
      } else if (deadline < 0) {
        // No timer and no limit: false with no input means nothing can ever happen again.
        if (!backend_->wait(-1, input) && input.empty()) idle = true;
      } else {
        backend_->wait(deadline, input);
      }
    } else {
      // Real clock: wait for the deadline, capped at the limit; -1 waits for input alone.
      int64_t until = deadline;
      if (limitMs >= 0 && (until < 0 || until > limitMs)) until = limitMs;
      backend_->wait(until, input);
    }
  } else {
    backend_->wait(now, input);  // gathers input without waiting
  }
  // Read again because the wait moved the clock.
  now = backend_->nowMs();

  deliverDue(now, input);
  runReady();
  if (afterTurn) {
    try {
      afterTurn();
    } catch (...) {
      reportUnhandled(std::current_exception());
    }
  }
  return !quitting_ && !idle;
}

int EventLoop::run() {
  while (!quitting_) {
    // On a real backend idle is never set, so a false result here only follows a quit.
    if (!turn(-1) && !quitting_) {
      // A virtual clock with nothing left to happen: nothing will ever change again.
      if (backend_ && backend_->isVirtual()) break;
    }
  }
  return status_;
}

void EventLoop::shutdown() {
  // Unwind every thread that is still inside its body, so that its destructors run.
  bool again = true;
  while (again) {
    again = false;
    // A copy is iterated because unwinding can create or destroy threads; passes repeat until one
    // finds nothing left to cancel.
    for (Thread* t : std::vector<Thread*>(allThreads())) {
      if (t->cancel()) again = true;
    }
  }
  ready_.clear();
  yielded().clear();
  timers_.clear();
  order_.clear();
  posted_.clear();
}

void EventLoop::reset() {
  shutdown();
  quitting_ = false;
  status_ = 0;
  inputHandler = nullptr;
  afterTurn = nullptr;
}

// ---------------------------------------------------------------------------------------------------------------
// Thread

Thread::Thread(std::string name, std::function<void()> body) : name_(std::move(name)), body_(std::move(body)) {
  allThreads().push_back(this);
}

// Unwind first, then drop every pointer to this thread from the registry and both queues.
Thread::~Thread() {
  cancel();
  auto& all = allThreads();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
  auto& loop = EventLoop::get();
  loop.ready_.erase(std::remove(loop.ready_.begin(), loop.ready_.end(), this), loop.ready_.end());
  auto& y = yielded();
  y.erase(std::remove(y.begin(), y.end(), this), y.end());
}

Thread* Thread::running() { return g_running; }

// The thread starts only when it is not running and the loop is not quitting. Yield, spin and
// due-time state are reset, and the body starts on a fresh fiber at the next runReady.
void Thread::Run() {
  if (state_ != kNotRunning) return;
  auto& loop = EventLoop::get();
  if (loop.quitting()) return;
  state_ = kWaiting;
  cancelled_ = false;
  lastYield_ = -1;
  spins_ = 0;
  dueAt_ = -1;
  fiber_ = std::make_unique<Fiber>([this] {
    if (body_) body_();
  });
  loop.makeReady(this);
}

void Thread::resumeFromLoop() {
  if (!fiber_ || state_ == kNotRunning) return;
  Thread* prev = g_running;
  g_running = this;
  state_ = kRunning;
  fiber_->resume();
  g_running = prev;
  if (fiber_->finished()) finish();
}

void Thread::finish() {
  // The error is taken before the fiber is dropped; ThreadCancelled, and anything thrown after a
  // cancel, is not reported.
  std::exception_ptr err = fiber_->error();
  fiber_.reset();
  state_ = kNotRunning;
  if (err && !cancelled_) {
    try {
      std::rethrow_exception(err);
    } catch (const ThreadCancelled&) {
    } catch (...) {
      EventLoop::get().reportUnhandled(std::current_exception());
    }
  }
}

bool Thread::cancel() {
  if (state_ == kNotRunning || !fiber_) return false;
  auto& loop = EventLoop::get();
  if (wakeTimer_) {
    loop.cancelTimer(wakeTimer_);
    wakeTimer_ = 0;
  }
  loop.ready_.erase(std::remove(loop.ready_.begin(), loop.ready_.end(), this), loop.ready_.end());
  auto& y = yielded();
  y.erase(std::remove(y.begin(), y.end(), this), y.end());
  cancelled_ = true;
  // A fiber that never started is simply dropped, so its body never runs.
  if (!fiber_->started()) {
    // Never started: nothing to unwind.
    fiber_.reset();
    state_ = kNotRunning;
    return true;
  }
  Thread* prev = g_running;
  g_running = this;
  // Resuming makes the suspended Sleep or yieldThread see cancelled_ and throw ThreadCancelled,
  // unwinding the body.
  fiber_->resume();
  g_running = prev;
  if (fiber_ && fiber_->finished()) {
    fiber_.reset();
    state_ = kNotRunning;
  } else {
    // A body that swallowed the cancellation and kept going: give up on it.
    fiber_.release();
    state_ = kNotRunning;
  }
  return true;
}

void Thread::Sleep(int ms) {
  if (g_running != this || !fiber_) return;  // only the running thread sleeps
  auto& loop = EventLoop::get();
  if (ms < 0) ms = 0;
  int64_t now = loop.now();
  // Example: dueAt_ 1000, woken at 1010, Sleep(40) is due at 1040. If woken at 1020, 20 is beyond
  // kCatchUpMs, so it is due at 1060.
  int64_t base = (dueAt_ >= 0 && now >= dueAt_ && now - dueAt_ <= kCatchUpMs) ? dueAt_ : now;
  int64_t at = base + ms;
  dueAt_ = at;
  state_ = kSleeping;
  wakeTimer_ = loop.addTimer(at, [this] {
    // Cleared so that a later cancel does not cancel a timer that has already fired.
    wakeTimer_ = 0;
    state_ = kWaiting;
    EventLoop::get().makeReady(this);
  });
  Fiber::suspend();
  if (cancelled_) throw ThreadCancelled{};
  state_ = kRunning;
}

void yieldThread() {
  Thread* t = Thread::running();
  if (!t) return;
  auto& loop = EventLoop::get();
  // Counts repeated yields at one instant; turn reads the count to let a virtual clock advance.
  t->markYield(loop.now());
  t->state_ = Thread::kWaiting;
  yielded().push_back(t);
  Fiber::suspend();
  if (t->cancelled_) throw ThreadCancelled{};
  t->state_ = Thread::kRunning;
}

void Quit(int status) { EventLoop::get().quit(status); }

}  // namespace pf
