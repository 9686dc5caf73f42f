// The mixer: sums every playing source into 32-bit accumulators and clips the sum to 16 bits.
//
// The audio device's thread calls mix() while the main thread adds and removes sources, so every member is used
// under the recursive mutex. It is recursive because a source may be added or removed from inside mixInto or from
// a source's destructor, both of which run with the lock held.
#include <algorithm>

#include "platform/media/sound.h"

namespace pf {
namespace {

std::mutex& clockMutex() {
  static std::mutex mu;
  return mu;
}

std::function<int64_t()>& clockFunction() {
  static std::function<int64_t()> clock;
  return clock;
}

}  // namespace

Mixer& Mixer::get() {
  // Never destroyed: sounds released during static destruction, and a late audio callback, still find it.
  static Mixer& mixer = *new Mixer;
  return mixer;
}

void Mixer::add(std::shared_ptr<MixSource> src) {
  if (!src) return;
  std::lock_guard lk(mu_);
  if (std::find(sources_.begin(), sources_.end(), src) != sources_.end()) return;
  sources_.push_back(std::move(src));
}

void Mixer::remove(const MixSource* src) {
  std::lock_guard lk(mu_);
  auto it = std::find_if(sources_.begin(), sources_.end(), [src](const auto& s) { return s.get() == src; });
  if (it == sources_.end()) return;
  // Take the reference out before erasing: if it is the last one, the source's destructor runs after the vector
  // is consistent again (it may call remove itself).
  std::shared_ptr<MixSource> keep = std::move(*it);
  sources_.erase(it);
}

bool Mixer::contains(const MixSource* src) {
  std::lock_guard lk(mu_);
  return std::any_of(sources_.begin(), sources_.end(), [src](const auto& s) { return s.get() == src; });
}

void Mixer::mix(int16_t* out, size_t frames) {
  if (!out || frames == 0) return;
  std::lock_guard lk(mu_);
  const size_t n = frames * kMixChannels;
  acc_.assign(n, 0);
  // Mix from a copy of the list, so that a source may add or remove sources while it mixes.
  mixing_.assign(sources_.begin(), sources_.end());
  std::vector<std::shared_ptr<MixSource>> done;
  for (auto& src : mixing_) {
    if (!src->mixInto(acc_.data(), frames)) done.push_back(src);
  }
  mixing_.clear();
  for (const auto& src : done) {
    auto it = std::find(sources_.begin(), sources_.end(), src);
    if (it != sources_.end()) sources_.erase(it);
  }
  done.clear();  // the last references to finished sources may go here, with the list consistent
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<int16_t>(std::clamp(acc_[i], -32768, 32767));
}

bool MixSource::skip(size_t frames) {
  std::vector<int32_t> scratch(frames * kMixChannels);
  return mixInto(scratch.data(), frames);
}

void Mixer::skip(size_t frames) {
  if (frames == 0) return;
  std::lock_guard lk(mu_);
  mixing_.assign(sources_.begin(), sources_.end());
  std::vector<std::shared_ptr<MixSource>> done;
  for (auto& src : mixing_) {
    if (!src->skip(frames)) done.push_back(src);
  }
  mixing_.clear();
  for (const auto& src : done) {
    auto it = std::find(sources_.begin(), sources_.end(), src);
    if (it != sources_.end()) sources_.erase(it);
  }
}

void Mixer::clear() {
  std::vector<std::shared_ptr<MixSource>> dropped;
  std::lock_guard lk(mu_);
  dropped.swap(sources_);
}

size_t Mixer::activeCount() {
  std::lock_guard lk(mu_);
  return sources_.size();
}

void Mixer::setLogging(bool on) {
  std::lock_guard lk(mu_);
  logging_ = on;
}

void Mixer::log(const std::string& name, int64_t timeMs, int volume) {
  std::lock_guard lk(mu_);
  if (!logging_) return;
  log_.push_back({name, timeMs, volume});
}

std::vector<SoundLogEntry> Mixer::takeLog() {
  std::lock_guard lk(mu_);
  std::vector<SoundLogEntry> out;
  out.swap(log_);
  return out;
}

void Mixer::setClock(std::function<int64_t()> clock) {
  std::lock_guard lk(clockMutex());
  clockFunction() = std::move(clock);
}

int64_t Mixer::now() {
  std::function<int64_t()> clock;
  {
    std::lock_guard lk(clockMutex());
    clock = clockFunction();
  }
  return clock ? clock() : 0;
}

}  // namespace pf
