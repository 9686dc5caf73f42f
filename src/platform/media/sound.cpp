// Sounds: each Sound owns at most one voice in the mixer.
//
// A sound holds its samples in the mixer's format, or as its file holds them (converted as they are mixed: see
// SamplesVoice), or (a long one) reads them from its file as it plays: see StreamVoice.
//
// The voice holds the shared samples and a pointer to its Sound's volume, never the Sound itself, so the mixer
// cannot keep a Sound alive. The Sound removes its voice (under the mixer's lock) before it dies, which is what
// makes that pointer safe: once removed, the voice is never mixed again.
#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <system_error>
#include <thread>

#include "platform/files/media_read.h"
#include "platform/media/sound.h"

namespace pf {
namespace {

// A volume above 100 makes a sound louder than its recording (the More recording of the pronunciation page plays
// at 200). The gain applies in full up to 80% of full scale; above that a quadratic knee bends the curve, its slope
// falling smoothly from 1 to 0, into full scale, which it reaches at twice full scale less the knee and then
// holds. Loud passages are rounded off instead of being clipped square into noise, and nothing can wrap.
int32_t softLimit(int32_t v) {
  constexpr int64_t kKnee = 26214;
  const int64_t a = v < 0 ? -int64_t{v} : int64_t{v};
  if (a <= kKnee) return v;
  const int64_t full = v < 0 ? 32768 : 32767, end = 2 * full - kKnee;
  int64_t y = full;
  if (a < end) {
    const int64_t d = a - kKnee;
    y = kKnee + d - d * d / (2 * (end - kKnee));
  }
  return static_cast<int32_t>(v < 0 ? -y : y);
}

// Adds `n` samples at volume `vol` (0..200) into the accumulators.
void addScaled(int32_t* acc, const int16_t* src, size_t n, int32_t vol) {
  if (vol == 100) {
    for (size_t i = 0; i < n; ++i) acc[i] += src[i];
  } else if (vol > 100) {
    for (size_t i = 0; i < n; ++i) acc[i] += softLimit(src[i] * vol / 100);
  } else if (vol != 0) {
    for (size_t i = 0; i < n; ++i) acc[i] += src[i] * vol / 100;
  }
}

// What a streamed voice and its reader thread share: a ring of decoded pieces, filled by the reader in order and
// emptied by the voice in order. The reader fills the piece after the ready ones without the lock (nobody else
// touches it) and never holds the lock across a read.
struct StreamFeed {
  static constexpr size_t kPieces = 4;           // about 370 ms of sound ahead, 64 KiB, however long the sound
  static constexpr size_t kPieceFrames = 4096;
  static constexpr size_t kStepFrames = 1024;    // decoded between two marks of progress
  // Pieces of the file that cannot be read play as silence; this much silence from them in a row ends the sound.
  static constexpr int64_t kUnreadableMs = 2000;

  StreamFeed() {
    for (auto& p : pieces) p.resize(kPieceFrames * kMixChannels);
    reader.activity = mediaNowMs();
  }

  std::mutex mu;
  std::condition_variable cv;  // a piece is ready, a place is free, or the voice is gone
  std::array<std::vector<int16_t>, kPieces> pieces;
  std::array<size_t, kPieces> lengths{};  // the frames each piece holds
  size_t head = 0, count = 0;             // the ready pieces are head .. head + count - 1 (around the ring)
  size_t taken = 0;                       // frames of the head piece already mixed
  bool ended = false;                     // the reader has made its last piece ready
  bool reading = true;                    // the reader is reading or decoding (from the start)
  // When it last got on (its reads stamp it too, on the clock that tells a stuck file), and whether the voice is
  // gone: then the reader stops, its reads fail at once. Stopped under `mu`, so that a wait on `cv` sees it.
  MediaReader reader;

  bool gone() const { return reader.stopped.load(std::memory_order_acquire); }
};

// Reads the sound ahead into the feed of one play, until the feed is full to its end or its voice is gone.
void readAhead(StreamFeed& f, const std::shared_ptr<const WavStream>& stream) {
  WavStream::Cursor cursor(stream, &f.reader);  // checks the headers of the first blocks
  std::unique_lock lk(f.mu);
  while (!cursor.done()) {
    f.reading = false;
    f.cv.wait(lk, [&] { return f.gone() || f.count < StreamFeed::kPieces; });
    if (f.gone()) return;
    const size_t slot = (f.head + f.count) % StreamFeed::kPieces;
    f.reading = true;
    f.reader.activity = mediaNowMs();
    lk.unlock();
    int16_t* out = f.pieces[slot].data();
    size_t n = 0;
    bool unreadable = false;
    while (n < StreamFeed::kPieceFrames && !cursor.done() && !unreadable) {
      n += cursor.read(out + n * kMixChannels, std::min(StreamFeed::kStepFrames, StreamFeed::kPieceFrames - n));
      unreadable = cursor.unreadMs() >= StreamFeed::kUnreadableMs;
      f.reader.activity = mediaNowMs();
      lk.lock();
      const bool gone = f.gone(), starving = f.count == 0;
      lk.unlock();
      if (gone) return;
      // The voice has nothing to play (its start, or a reader that fell behind): what is decoded goes to it now
      // rather than when the piece is full.
      if (starving && n > 0) break;
    }
    lk.lock();
    if (unreadable) break;  // the piece that found it is never played
    f.lengths[slot] = n;
    if (n > 0) ++f.count;
    f.cv.notify_all();
  }
  f.reading = false;
  f.ended = true;
  f.cv.notify_all();
}

}  // namespace

// The reader thread of a streamed sound, which it keeps from one play to the next while the thread lives: a play
// hands it a new feed, which it takes once it is done with the one before (whose voice is gone). So a sound whose
// file stops answering keeps one thread stuck in a read however often it is played, and the plays that come
// meanwhile end as that one does, after the stall limit. The thread ends when it finds no feed waiting.
struct Sound::Reader {
  std::mutex mu;
  std::shared_ptr<StreamFeed> next;  // the feed of the latest play, not taken yet
  bool running = false;              // the thread lives

  // Hands the feed to the thread, starting one if none lives. False when none can be had: the file takes no new
  // reader (a read of it hangs, by another sound, or too many wait for it) or the system has no thread to give.
  static bool serve(const std::shared_ptr<Reader>& r, std::shared_ptr<StreamFeed> feed,
                    const std::shared_ptr<const WavStream>& stream) {
    std::lock_guard lk(r->mu);
    r->next = std::move(feed);
    if (r->running) return true;
    if (!stream->takesReader()) {
      r->next.reset();
      return false;
    }
    try {
      std::thread(run, r, stream).detach();
    } catch (const std::system_error&) {
      r->next.reset();
      return false;
    }
    r->running = true;
    return true;
  }

  static void run(std::shared_ptr<Reader> r, std::shared_ptr<const WavStream> stream) {
    for (;;) {
      std::shared_ptr<StreamFeed> feed;
      {
        std::lock_guard lk(r->mu);
        if (!r->next) {
          r->running = false;
          return;
        }
        feed = std::move(r->next);
      }
      readAhead(*feed, stream);
    }
  }
};

struct Sound::Voice final : MixSource {
  Voice(std::shared_ptr<const PcmData> pcm, const std::atomic<int>* volume) : pcm(std::move(pcm)), volume(volume) {}

  bool mixInto(int32_t* acc, size_t frames) override {
    const size_t total = pcm->frames();
    const size_t n = std::min(frames, total - pos) * kMixChannels;
    addScaled(acc, pcm->samples.data() + pos * kMixChannels, n, volume->load(std::memory_order_relaxed));
    pos += n / kMixChannels;
    return pos < total;
  }

  bool skip(size_t frames) override {
    pos += std::min(frames, pcm->frames() - pos);
    return pos < pcm->frames();
  }

  std::shared_ptr<const PcmData> pcm;
  const std::atomic<int>* volume;
  size_t pos = 0;
};

// A voice of a sound read from its file as it plays. The sound's reader thread (see Sound::Reader) decodes the
// play ahead into a few pieces (see StreamFeed); the voice mixes only pieces already decoded, so neither the audio
// callback nor the mixer's lock ever waits on the file. Streaming, a voice whose next piece is not ready is silent
// for that buffer and goes on from where it was; waiting (headless), it waits for the reader, so that it gives
// every frame when it would have given it from memory. Either way the sound ends, as at a damaged block, once the
// reader has been stuck in a read for mediaStallMs() with nothing left to play.
//
// The reader shares only the feed (and the stream) with the voice, so a voice stopped, restarted or released never
// waits for it: the reader finds the voice gone after its read and goes on to the next play, or ends.
struct Sound::StreamVoice final : MixSource {
  StreamVoice(const std::shared_ptr<Reader>& reader, const std::shared_ptr<const WavStream>& stream,
              const std::atomic<int>* volume)
      : feed(std::make_shared<StreamFeed>()), volume(volume) {
    if (!Reader::serve(reader, feed, stream)) {
      // Nothing to read it: the sound ends at once, as an unreadable file does.
      std::lock_guard lk(feed->mu);
      feed->reading = false;
      feed->ended = true;
    }
  }

  ~StreamVoice() override { leave(); }

  bool mixInto(int32_t* acc, size_t frames) override { return take(acc, frames); }
  bool skip(size_t frames) override { return take(nullptr, frames); }

  // Mixes (or, with `acc` nil, passes over) up to `frames` frames of the pieces that are ready. Returns false once
  // the sound has ended.
  bool take(int32_t* acc, size_t frames) {
    if (finished) return false;
    StreamFeed& f = *feed;
    const int32_t vol = volume->load(std::memory_order_relaxed);
    std::unique_lock lk(f.mu);
    while (frames > 0) {
      if (f.count == 0 && !awaitPiece(lk)) break;
      const std::vector<int16_t>& piece = f.pieces[f.head];
      const size_t n = std::min(frames, f.lengths[f.head] - f.taken);
      if (acc) {
        addScaled(acc, piece.data() + f.taken * kMixChannels, n * kMixChannels, vol);
        acc += n * kMixChannels;
      }
      f.taken += n;
      frames -= n;
      if (f.taken == f.lengths[f.head]) {
        f.head = (f.head + 1) % StreamFeed::kPieces;
        --f.count;
        f.taken = 0;
        f.cv.notify_all();
      }
    }
    if (f.count == 0 && f.ended) finished = true;
    lk.unlock();
    if (finished) leave();
    return !finished;
  }

  // With no piece ready: true once one is (or the reader has ended), false to give silence for the rest of the
  // buffer. Sets `finished` when the reader has made no progress for the stall limit.
  bool awaitPiece(std::unique_lock<std::mutex>& lk) {
    StreamFeed& f = *feed;
    const int64_t stall = mediaStallMs();
    for (;;) {
      if (f.count > 0) return true;
      if (f.ended) return false;
      const int64_t idle = mediaNowMs() - f.reader.activity.load(std::memory_order_relaxed);
      if (f.reading && idle >= stall) {
        finished = true;
        return false;
      }
      if (mediaReading() == MediaReading::Streaming) return false;
      f.cv.wait_for(lk, std::chrono::milliseconds(f.reading ? std::max<int64_t>(stall - idle, 1) : stall));
    }
  }

  // Tells the reader that nobody takes its pieces any more: it stops at its next read, or leaves the file's queue.
  void leave() {
    {
      std::lock_guard lk(feed->mu);
      if (feed->gone()) return;
      feed->reader.stopped.store(true, std::memory_order_release);
      feed->cv.notify_all();
    }
    feed->reader.wake();
  }

  std::shared_ptr<StreamFeed> feed;
  const std::atomic<int>* volume;
  bool finished = false;
};

// A voice of a sound kept as its file holds it: each slice is converted into the mixer's format in a buffer and
// mixed by a Voice over that buffer.
struct Sound::SamplesVoice final : MixSource {
  static constexpr size_t kSlice = 1024;  // frames converted at a time

  SamplesVoice(std::shared_ptr<const WavSamples> samples, const std::atomic<int>* volume)
      : samples(std::move(samples)), slice(std::make_shared<PcmData>()), voice(slice, volume) {}

  bool mixInto(int32_t* acc, size_t frames) override {
    const size_t total = samples->frames();
    while (frames > 0 && pos < total) {
      const size_t n = std::min({frames, kSlice, total - pos});
      slice->samples.resize(n * kMixChannels);
      samples->render(pos, n, slice->samples.data());
      voice.pos = 0;
      voice.mixInto(acc, n);
      acc += n * kMixChannels;
      frames -= n;
      pos += n;
    }
    return pos < total;
  }

  bool skip(size_t frames) override {
    pos += std::min(frames, samples->frames() - pos);
    return pos < samples->frames();
  }

  std::shared_ptr<const WavSamples> samples;
  std::shared_ptr<PcmData> slice;
  Voice voice;
  size_t pos = 0;
};

Sound::Sound(std::shared_ptr<const PcmData> pcm, std::string name) : pcm_(std::move(pcm)), name_(std::move(name)) {}

Sound::Sound(Compact, std::shared_ptr<const WavSamples> samples, std::string name)
    : samples_(std::move(samples)), name_(std::move(name)) {}

std::shared_ptr<Sound> Sound::compact(std::shared_ptr<const WavSamples> samples, std::string name) {
  return std::shared_ptr<Sound>(new Sound(Compact{}, std::move(samples), std::move(name)));
}

Sound::Sound(Streamed, std::shared_ptr<const WavStream> stream, std::string name)
    : stream_(std::move(stream)), reader_(std::make_shared<Reader>()), name_(std::move(name)) {}

std::shared_ptr<Sound> Sound::streamed(std::shared_ptr<const WavStream> stream, std::string name) {
  return std::shared_ptr<Sound>(new Sound(Streamed{}, std::move(stream), std::move(name)));
}

size_t Sound::frames() const {
  return pcm_ ? pcm_->frames() : samples_ ? samples_->frames() : stream_ ? stream_->frames() : 0;
}

Sound::~Sound() { Stop(); }

int Sound::Volume() const { return volume_.load(); }

void Sound::Volume(int v) { volume_.store(std::clamp(v, 0, 200)); }

void Sound::Play() {
  if (frames() == 0) return;
  Mixer& mixer = Mixer::get();
  {
    std::lock_guard lk(mixer.lock());
    if (voice_) mixer.remove(voice_.get());
    if (pcm_)
      voice_ = std::make_shared<Voice>(pcm_, &volume_);
    else if (samples_)
      voice_ = std::make_shared<SamplesVoice>(samples_, &volume_);
    else
      voice_ = std::make_shared<StreamVoice>(reader_, stream_, &volume_);
    mixer.add(voice_);
  }
  mixer.log(name_, Mixer::now(), Volume());
}

void Sound::Stop() {
  Mixer& mixer = Mixer::get();
  std::lock_guard lk(mixer.lock());
  if (voice_) mixer.remove(voice_.get());
  voice_.reset();
}

bool Sound::IsPlaying() const {
  Mixer& mixer = Mixer::get();
  std::lock_guard lk(mixer.lock());
  return voice_ && mixer.contains(voice_.get());
}

int64_t Sound::durationMs() const {
  const auto n = static_cast<int64_t>(frames());
  return (n * 1000 + kMixRate - 1) / kMixRate;
}

}  // namespace pf
