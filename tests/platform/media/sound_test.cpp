#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/media/sound.h"

namespace pf {
namespace {

// A sound of `frames` frames, every frame (l, r).
std::shared_ptr<const PcmData> constant(size_t frames, int16_t l, int16_t r) {
  auto p = std::make_shared<PcmData>();
  for (size_t i = 0; i < frames; ++i) p->samples.insert(p->samples.end(), {l, r});
  return p;
}

// A sound whose frame i is (i, -i): shows where in the sound the mixer is.
std::shared_ptr<const PcmData> ramp(size_t frames) {
  auto p = std::make_shared<PcmData>();
  for (size_t i = 0; i < frames; ++i) {
    p->samples.insert(p->samples.end(), {static_cast<int16_t>(i), static_cast<int16_t>(-static_cast<int>(i))});
  }
  return p;
}

std::vector<int16_t> mix(size_t frames) {
  std::vector<int16_t> out(frames * kMixChannels, 12345);
  Mixer::get().mix(out.data(), frames);
  return out;
}

std::vector<int16_t> frames(std::initializer_list<std::pair<int16_t, int16_t>> f) {
  std::vector<int16_t> out;
  for (auto [l, r] : f) out.insert(out.end(), {l, r});
  return out;
}

class MixerTest : public testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }
  static void reset() {
    Mixer& m = Mixer::get();
    m.clear();
    m.setLogging(false);
    m.takeLog();
    Mixer::setClock(nullptr);
  }
};

TEST_F(MixerTest, SilenceWithNothingPlaying) {
  EXPECT_EQ(mix(4), std::vector<int16_t>(8, 0));
}

TEST_F(MixerTest, SoundsAddAndTheSumIsClipped) {
  Sound a(constant(3, 1000, -2000), "a");
  Sound b(constant(3, 300, 400), "b");
  Sound loud(constant(2, 30000, -30000), "loud");
  Sound louder(constant(1, 30000, -30000), "louder");
  a.Play();
  b.Play();
  loud.Play();
  louder.Play();
  EXPECT_EQ(mix(3), frames({{32767, -32768}, {31300, -31600}, {1300, -1600}}));
}

TEST_F(MixerTest, AnyNumberOfSoundsMixAtOnce) {
  std::vector<std::unique_ptr<Sound>> sounds;
  for (int i = 0; i < 40; ++i) {
    sounds.push_back(std::make_unique<Sound>(constant(2, 10, -5), "s"));
    sounds.back()->Play();
  }
  EXPECT_EQ(Mixer::get().activeCount(), 40u);
  EXPECT_EQ(mix(2), frames({{400, -200}, {400, -200}}));
}

TEST_F(MixerTest, VolumeIsALinearGainWithClipping) {
  struct Case {
    int set, volume;
    int16_t l, r;
  };
  const Case cases[] = {{0, 0, 0, 0},          {50, 50, 500, -1500},     {100, 100, 1000, -3000},
                        {200, 200, 2000, -6000}, {-20, 0, 0, 0},         {500, 200, 2000, -6000},
                        {150, 150, 1500, -4500}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    Sound s(constant(1, 1000, -3000), "s");
    s.Volume(c.set);
    EXPECT_EQ(s.Volume(), c.volume);
    s.Play();
    EXPECT_EQ(mix(1), frames({{c.l, c.r}}));
  }
  Sound hot(constant(1, 20000, -20000), "hot");
  hot.Volume(200);
  hot.Play();
  EXPECT_EQ(mix(1), frames({{32767, -32768}}));
}

// Every 16-bit sample value once, from -32768 to 32767, the same in both channels.
std::shared_ptr<const PcmData> everyValue() {
  auto p = std::make_shared<PcmData>();
  for (int v = -32768; v <= 32767; ++v) p->samples.insert(p->samples.end(), {int16_t(v), int16_t(v)});
  return p;
}

// Above 100 a sound is louder, linear while quiet, and its loud samples bend into full scale: the curve never
// falls, never steps by more than the gain, never wraps and never passes full scale.
TEST_F(MixerTest, VolumeAbove100IsLouderWithASoftLimit) {
  for (int volume : {150, 200}) {
    SCOPED_TRACE(volume);
    Sound s(everyValue(), "all");
    s.Volume(volume);
    s.Play();
    const std::vector<int16_t> out = mix(65536);
    auto y = [&](int x) { return int{out[2 * size_t(x + 32768)]}; };
    for (int x = -32768; x <= 32767; ++x) {
      ASSERT_EQ(out[2 * size_t(x + 32768) + 1], y(x)) << x;
      if (x > -32768) {
        ASSERT_GE(y(x), y(x - 1)) << x;
        ASSERT_LE(y(x) - y(x - 1), 2) << x;
      }
      if (std::abs(x * volume / 100) <= 26214) {
        ASSERT_EQ(y(x), x * volume / 100) << x;
      } else {
        ASSERT_LE(std::abs(y(x)), std::abs(x * volume / 100)) << x;
      }
      ASSERT_GE(std::abs(y(x)), std::abs(x)) << x;  // never quieter than the recording itself
      if (x > -32768) {
        ASSERT_LE(std::abs(y(x) + y(-x)), 1) << x;
      }
    }
    EXPECT_EQ(y(32767), 32767);
    EXPECT_EQ(y(-32768), -32768);
  }
  // Between the knee and full scale the curve lies under the hard clip: 16000 at 200 is rounded off to 30723, not
  // cut at 32000.
  struct Case {
    int16_t in, out;
  };
  for (const Case& c : {Case{13107, 26214}, Case{16000, 30723}, Case{-16000, -30724}, Case{19660, 32767}}) {
    SCOPED_TRACE(c.in);
    Sound s(constant(1, c.in, c.in), "s");
    s.Volume(200);
    s.Play();
    EXPECT_EQ(mix(1), frames({{c.out, c.out}}));
  }
}

TEST_F(MixerTest, VolumeChangedWhilePlayingAppliesToTheRest) {
  Sound s(constant(4, 1000, 1000), "s");
  s.Play();
  EXPECT_EQ(mix(2), frames({{1000, 1000}, {1000, 1000}}));
  s.Volume(50);
  EXPECT_EQ(mix(2), frames({{500, 500}, {500, 500}}));
}

TEST_F(MixerTest, PlayRestartsAPlayingSoundWithOneVoice) {
  Sound s(ramp(100), "s");
  s.Play();
  EXPECT_EQ(mix(3), frames({{0, 0}, {1, -1}, {2, -2}}));
  s.Play();
  EXPECT_EQ(Mixer::get().activeCount(), 1u);
  EXPECT_EQ(mix(2), frames({{0, 0}, {1, -1}}));
}

TEST_F(MixerTest, IsPlayingUntilTheLastSampleHasBeenMixed) {
  Sound s(ramp(10), "s");
  EXPECT_FALSE(s.IsPlaying());
  s.Play();
  EXPECT_TRUE(s.IsPlaying());  // before anything was mixed
  mix(9);
  EXPECT_TRUE(s.IsPlaying());  // one frame left
  EXPECT_EQ(mix(1), frames({{9, -9}}));
  EXPECT_FALSE(s.IsPlaying());
  EXPECT_EQ(Mixer::get().activeCount(), 0u);

  // Ending inside a buffer: the rest of the buffer is silence, and the sound has ended with it.
  s.Play();
  const auto out = mix(512);
  EXPECT_EQ(out[18], 9);
  EXPECT_EQ(out[20], 0);
  EXPECT_FALSE(s.IsPlaying());

  // Ending exactly at the end of a buffer.
  Sound whole(ramp(512), "whole");
  whole.Play();
  mix(511);
  EXPECT_TRUE(whole.IsPlaying());
  mix(1);
  EXPECT_FALSE(whole.IsPlaying());

  // And it can play again.
  s.Play();
  EXPECT_TRUE(s.IsPlaying());
}

TEST_F(MixerTest, StopSilencesAtOnce) {
  Sound s(constant(100, 1000, 1000), "s");
  s.Play();
  mix(10);
  s.Stop();
  EXPECT_FALSE(s.IsPlaying());
  EXPECT_EQ(mix(2), frames({{0, 0}, {0, 0}}));
  s.Stop();  // stopping a stopped sound does nothing
  EXPECT_FALSE(s.IsPlaying());
}

TEST_F(MixerTest, ReleasingASoundStopsItAndTheMixerDoesNotKeepItAlive) {
  auto s = std::make_shared<Sound>(constant(100, 1000, 1000), "s");
  std::weak_ptr<Sound> weak = s;
  Sound other(constant(100, 7, 7), "other");
  s->Play();
  other.Play();
  mix(1);
  s.reset();
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(Mixer::get().activeCount(), 1u);
  EXPECT_EQ(mix(1), frames({{7, 7}}));
}

TEST_F(MixerTest, ASoundWithoutSamplesNeverPlays) {
  Sound none(nullptr, "none");
  Sound empty(std::make_shared<PcmData>(), "empty");
  Mixer::get().setLogging(true);
  none.Play();
  empty.Play();
  EXPECT_FALSE(none.IsPlaying());
  EXPECT_FALSE(empty.IsPlaying());
  EXPECT_EQ(none.durationMs(), 0);
  EXPECT_TRUE(Mixer::get().takeLog().empty());
}

TEST_F(MixerTest, DurationIsRoundedUpToWholeMilliseconds) {
  EXPECT_EQ(Sound(constant(44100, 0, 0), "s").durationMs(), 1000);
  EXPECT_EQ(Sound(constant(44101, 0, 0), "s").durationMs(), 1001);
  EXPECT_EQ(Sound(constant(1, 0, 0), "s").durationMs(), 1);
  EXPECT_EQ(Sound(constant(441, 0, 0), "s").durationMs(), 10);
}

TEST_F(MixerTest, LogRecordsStartsOnlyWhileEnabled) {
  Sound s(constant(10, 1, 1), "Chime.wav");
  s.Play();  // logging off
  EXPECT_TRUE(Mixer::get().takeLog().empty());

  Mixer::get().setLogging(true);
  s.Play();  // default clock: 0
  int64_t now = 1234;
  Mixer::setClock([&] { return now; });
  s.Volume(150);
  s.Play();
  now = 1500;
  s.Volume(40);
  s.Play();  // a restart is a start
  const auto log = Mixer::get().takeLog();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].name, "Chime.wav");
  EXPECT_EQ(log[0].timeMs, 0);
  EXPECT_EQ(log[0].volume, 100);
  EXPECT_EQ(log[1].timeMs, 1234);
  EXPECT_EQ(log[1].volume, 150);
  EXPECT_EQ(log[2].timeMs, 1500);
  EXPECT_EQ(log[2].volume, 40);
  EXPECT_TRUE(Mixer::get().takeLog().empty());
}

// A source that, on its first mix, removes itself and starts another source: the mixer must cope with its list
// changing under it.
struct SelfRemovingSource : MixSource {
  std::shared_ptr<MixSource> next;
  bool mixInto(int32_t* acc, size_t frames) override {
    for (size_t i = 0; i < frames * kMixChannels; ++i) acc[i] += 1;
    Mixer::get().remove(this);
    if (next) Mixer::get().add(std::move(next));
    return true;
  }
};

struct OnceSource : MixSource {
  bool mixInto(int32_t* acc, size_t frames) override {
    for (size_t i = 0; i < frames * kMixChannels; ++i) acc[i] += 10;
    return false;
  }
};

TEST_F(MixerTest, SourcesMayAddAndRemoveSourcesWhileMixing) {
  auto first = std::make_shared<SelfRemovingSource>();
  first->next = std::make_shared<OnceSource>();
  Mixer::get().add(first);
  first.reset();  // the mixer holds the only reference; removing itself must not pull the floor away
  EXPECT_EQ(mix(1), frames({{1, 1}}));
  EXPECT_EQ(Mixer::get().activeCount(), 1u);
  EXPECT_EQ(mix(1), frames({{10, 10}}));
  EXPECT_EQ(Mixer::get().activeCount(), 0u);
}

TEST_F(MixerTest, AudioThreadMixesWhileMainThreadPlaysStopsAndReleases) {
  std::atomic<bool> done{false};
  std::atomic<int> buffers{0};
  std::thread audio([&] {
    std::vector<int16_t> out(512 * kMixChannels);
    while (!done.load()) {
      Mixer::get().mix(out.data(), 512);
      ++buffers;
    }
  });
  while (buffers.load() == 0) std::this_thread::yield();
  auto pcm = constant(700, 100, 100);
  std::vector<std::shared_ptr<Sound>> sounds;
  for (int i = 0; i < 10000; ++i) {
    if (sounds.size() < 8) sounds.push_back(std::make_shared<Sound>(pcm, "s"));
    auto& s = sounds[static_cast<size_t>(i) % sounds.size()];
    switch (i % 5) {
      case 0: s->Play(); break;
      case 1: s->Volume(i % 201); break;
      case 2: s->Stop(); break;
      case 3: s.reset(); s = std::make_shared<Sound>(pcm, "s"); break;
      default: (void)s->IsPlaying(); break;
    }
  }
  done = true;
  audio.join();
  sounds.clear();
  EXPECT_EQ(Mixer::get().activeCount(), 0u);
}

}  // namespace
}  // namespace pf
