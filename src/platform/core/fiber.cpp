// Switching uses _setjmp/_longjmp between stacks once a fiber has started (no signal-mask system calls, so a
// switch costs a few dozen nanoseconds); ucontext only makes the first entry. Fortified longjmp refuses to jump
// to another stack, so fortification is off in this file.
#undef _FORTIFY_SOURCE
#include "platform/core/fiber.h"

#include <setjmp.h>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define PF_ASAN_FIBERS 1
#include <sanitizer/common_interface_defs.h>
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PF_ASAN_FIBERS 1
#include <sanitizer/common_interface_defs.h>
#endif
#endif

namespace pf {

namespace {

// Stacks are mmap'd with a guard page below them and kept in a small pool, since threads start and end often.
struct Stack {
  void* base = nullptr;  // start of the mapping (the guard page)
  size_t size = 0;       // whole mapping
  char* bottom() const { return static_cast<char*>(base) + pageSize(); }
  size_t usable() const { return size - pageSize(); }
  static size_t pageSize() {
    static const size_t ps = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    return ps;
  }
};

std::vector<Stack>& stackPool() {
  static std::vector<Stack> pool;
  return pool;
}

Stack takeStack() {
  auto& pool = stackPool();
  if (!pool.empty()) {
    Stack s = pool.back();
    pool.pop_back();
    return s;
  }
  Stack s;
  s.size = Fiber::kStackSize + Stack::pageSize();
  s.base = mmap(nullptr, s.size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  if (s.base == MAP_FAILED) std::abort();  // out of address space: nothing sensible can go on
  mprotect(s.base, Stack::pageSize(), PROT_NONE);
  return s;
}

void giveBackStack(Stack s) {
  auto& pool = stackPool();
  if (pool.size() < 64) {
    pool.push_back(s);
  } else {
    munmap(s.base, s.size);
  }
}

Fiber* g_current = nullptr;

}  // namespace

struct Fiber::Impl {
  ucontext_t ctx{};
  ucontext_t caller{};
  jmp_buf fiberJmp;
  jmp_buf callerJmp;
  Stack stack;
#ifdef PF_ASAN_FIBERS
  void* fakeStack = nullptr;        // the fiber's own fake stack while it is suspended
  void* callerFakeStack = nullptr;  // the scheduler's fake stack while the fiber runs
  const void* callerBottom = nullptr;
  size_t callerSize = 0;
#endif
};

Fiber::Fiber(std::function<void()> body) : impl_(std::make_unique<Impl>()), body_(std::move(body)) {
  impl_->stack = takeStack();
}

Fiber::~Fiber() { giveBackStack(impl_->stack); }

Fiber* Fiber::current() { return g_current; }

void Fiber::trampoline(unsigned lo, unsigned hi) {
  auto* self = reinterpret_cast<Fiber*>((uintptr_t(hi) << 32) | uintptr_t(lo));
#ifdef PF_ASAN_FIBERS
  __sanitizer_finish_switch_fiber(nullptr, &self->impl_->callerBottom, &self->impl_->callerSize);
#endif
  self->run();
  self->finished_ = true;
#ifdef PF_ASAN_FIBERS
  // The fiber's stack dies here: no fake stack to keep.
  __sanitizer_start_switch_fiber(nullptr, self->impl_->callerBottom, self->impl_->callerSize);
#endif
#ifdef PF_ASAN_FIBERS
  swapcontext(&self->impl_->ctx, &self->impl_->caller);
#else
  _longjmp(self->impl_->callerJmp, 1);
#endif
}

void Fiber::run() {
  try {
    body_();
  } catch (...) {
    error_ = std::current_exception();
  }
  body_ = nullptr;
}

void Fiber::resume() {
  if (finished_) return;
  Fiber* prev = g_current;
  g_current = this;
  if (!started_) {
    started_ = true;
    getcontext(&impl_->ctx);
    impl_->ctx.uc_stack.ss_sp = impl_->stack.bottom();
    impl_->ctx.uc_stack.ss_size = impl_->stack.usable();
    impl_->ctx.uc_link = nullptr;
    auto p = reinterpret_cast<uintptr_t>(this);
    makecontext(&impl_->ctx, reinterpret_cast<void (*)()>(&Fiber::trampoline), 2, unsigned(p & 0xffffffffu),
                unsigned(p >> 32));
  }
#ifdef PF_ASAN_FIBERS
  // Under the sanitizers every switch goes through ucontext, which they understand best.
  __sanitizer_start_switch_fiber(&impl_->callerFakeStack, impl_->stack.bottom(), impl_->stack.usable());
  swapcontext(&impl_->caller, &impl_->ctx);
  __sanitizer_finish_switch_fiber(impl_->callerFakeStack, nullptr, nullptr);
#else
  if (_setjmp(impl_->callerJmp) == 0) {
    if (!entered_) {
      entered_ = true;
      setcontext(&impl_->ctx);
    }
    _longjmp(impl_->fiberJmp, 1);
  }
#endif
  g_current = prev;
}

void Fiber::suspend() {
  Fiber* self = g_current;
  if (!self) return;
#ifdef PF_ASAN_FIBERS
  __sanitizer_start_switch_fiber(&self->impl_->fakeStack, self->impl_->callerBottom, self->impl_->callerSize);
  swapcontext(&self->impl_->ctx, &self->impl_->caller);
  __sanitizer_finish_switch_fiber(self->impl_->fakeStack, &self->impl_->callerBottom, &self->impl_->callerSize);
#else
  if (_setjmp(self->impl_->fiberJmp) == 0) _longjmp(self->impl_->callerJmp, 1);
#endif
}

}  // namespace pf
