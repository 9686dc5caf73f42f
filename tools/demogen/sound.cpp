/*
 * Encodes and parses 16-bit mono PCM WAV, trims quiet ends, resamples by linear interpolation and
 * synthesizes tones. A Track mixes notes and sweeps into a float buffer, growing it as needed, and
 * render converts it to clipped 16-bit samples. Times are in milliseconds and become sample
 * indices by truncation.
 */
#include "sound.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace demogen {

namespace {

void put16(std::string& s, uint32_t v) {
  s.push_back(char(v & 0xFF));
  s.push_back(char((v >> 8) & 0xFF));
}
void put32(std::string& s, uint32_t v) {
  put16(s, v & 0xFFFF);
  put16(s, v >> 16);
}
uint32_t le32(const char* p) {
  const auto* u = reinterpret_cast<const uint8_t*>(p);
  return uint32_t(u[0]) | uint32_t(u[1]) << 8 | uint32_t(u[2]) << 16 | uint32_t(u[3]) << 24;
}
uint16_t le16(const char* p) {
  const auto* u = reinterpret_cast<const uint8_t*>(p);
  return uint16_t(u[0] | u[1] << 8);
}

constexpr double kPi = 3.14159265358979323846;

}  // namespace

std::string encodeWav(const Pcm& pcm) {
  // Each sample is 2 bytes. The RIFF size is 36 + data, because it counts everything after its own
  // 8-byte header in the 44-byte header.
  const uint32_t dataBytes = uint32_t(pcm.samples.size() * 2);
  std::string out;
  out.reserve(44 + dataBytes);
  out += "RIFF";
  put32(out, 36 + dataBytes);
  out += "WAVEfmt ";
  put32(out, 16);
  put16(out, 1);  // PCM
  put16(out, 1);  // mono
  put32(out, uint32_t(pcm.rate));
  // The byte rate is rate * 2 and the block align is 2, both for mono 16-bit.
  put32(out, uint32_t(pcm.rate) * 2);
  put16(out, 2);
  put16(out, 16);
  out += "data";
  put32(out, dataBytes);
  for (int16_t s : pcm.samples) put16(out, uint16_t(s));
  return out;
}

std::optional<Pcm> decodeWav(std::string_view bytes) {
  if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") return std::nullopt;
  size_t pos = 12;
  int rate = 0, channels = 0, bits = 0, format = 0;
  while (pos + 8 <= bytes.size()) {
    const std::string_view id = bytes.substr(pos, 4);
    // Held as 64 bits, so adding the pad byte below cannot wrap.
    const uint64_t size = le32(bytes.data() + pos + 4);
    const size_t body = pos + 8;
    if (id == "fmt " && body + 16 <= bytes.size()) {
      format = le16(bytes.data() + body);
      channels = le16(bytes.data() + body + 2);
      rate = int(le32(bytes.data() + body + 4));
      bits = le16(bytes.data() + body + 14);
    } else if (id == "data") {
      // Only mono 16-bit PCM is accepted. A data chunk found before fmt leaves format at 0 and
      // fails.
      if (format != 1 || channels != 1 || bits != 16 || rate <= 0) return std::nullopt;
      // A truncated data chunk yields only the bytes present, and a trailing odd byte is dropped.
      const size_t n = size_t(std::min<uint64_t>(size, bytes.size() - body)) / 2;
      Pcm pcm;
      pcm.rate = rate;
      pcm.samples.resize(n);
      for (size_t i = 0; i < n; ++i) pcm.samples[i] = int16_t(le16(bytes.data() + body + 2 * i));
      return pcm;
    }
    // Chunks are padded to even length: a 3-byte chunk at 12 moves pos to 12 + 8 + 4 = 24.
    // Clamping the skip makes an oversized size push pos past the end, which ends the loop.
    pos = body + size_t(std::min<uint64_t>(size + (size & 1), bytes.size()));
  }
  return std::nullopt;
}

Pcm trimSilence(const Pcm& pcm, int threshold, int keepMs) {
  const auto& s = pcm.samples;
  size_t first = 0, last = s.size();
  while (first < s.size() && std::abs(int(s[first])) < threshold) ++first;
  while (last > first && std::abs(int(s[last - 1])) < threshold) --last;
  // The margin kept on both sides: 10 ms at 22050 Hz keeps 220 samples. An input with no loud
  // sample ends with first = size, so it yields its last keep samples.
  const size_t keep = size_t(keepMs) * size_t(pcm.rate) / 1000;
  first = first > keep ? first - keep : 0;
  last = std::min(s.size(), last + keep);
  Pcm out;
  out.rate = pcm.rate;
  out.samples.assign(s.begin() + long(first), s.begin() + long(last));
  return out;
}

Pcm resample(const Pcm& pcm, int rate) {
  Pcm out;
  out.rate = rate;
  if (pcm.samples.empty() || pcm.rate <= 0) return out;
  // For example, 1000 samples at 44100 Hz become 500 at 22050 Hz.
  const size_t n = size_t(double(pcm.samples.size()) * rate / pcm.rate);
  out.samples.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const double src = double(i) * pcm.rate / rate;
    // Near the end both neighbours clamp to the last sample, so reads never pass the buffer.
    const size_t a = std::min(size_t(src), pcm.samples.size() - 1);
    const size_t b = std::min(a + 1, pcm.samples.size() - 1);
    const double t = src - double(a);
    out.samples[i] = int16_t(std::lround(pcm.samples[a] * (1 - t) + pcm.samples[b] * t));
  }
  return out;
}

// A4 is index 0: 12 gives 880 Hz and -12 gives 220 Hz.
double semitone(int fromA4) { return 440.0 * std::pow(2.0, fromA4 / 12.0); }

void Track::ensure(size_t n) {
  if (buf_.size() < n) buf_.resize(n, 0.0f);
}

// Pads with silence to the given length; it never shrinks the buffer.
void Track::extendTo(double ms) { ensure(size_t(ms * rate_ / 1000.0)); }

void Track::note(double startMs, double durMs, double freq, double amp, Wave wave, double attackMs, double releaseMs) {
  const size_t start = size_t(startMs * rate_ / 1000.0);
  const size_t len = size_t(durMs * rate_ / 1000.0);
  // Attack and release are at least one sample, so the envelope divisions below never divide by
  // zero.
  const size_t attack = std::max<size_t>(1, size_t(attackMs * rate_ / 1000.0));
  const size_t release = std::max<size_t>(1, size_t(releaseMs * rate_ / 1000.0));
  ensure(start + len);
  for (size_t i = 0; i < len; ++i) {
    const double t = double(i) / rate_;
    // Phase comes from i alone, so every note starts at phase 0.
    const double phase = std::fmod(t * freq, 1.0);
    double v = 0;
    switch (wave) {
      case Wave::Sine: v = std::sin(2 * kPi * phase); break;
      case Wave::Square: v = phase < 0.5 ? 0.6 : -0.6; break;
      case Wave::Triangle: v = phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase; break;
      case Wave::Saw: v = 2 * phase - 1; break;
      case Wave::Noise:
        // A linear congruential step. noise_ persists across calls, so successive noise notes
        // differ yet repeat identically for a Track built the same way.
        noise_ = noise_ * 1664525u + 1013904223u;
        v = double(int32_t(noise_)) / 2147483648.0;
        break;
    }
    double env = 1;
    if (i < attack) env = double(i) / attack;
    // len - i runs from len down to 1, so the fade reaches 1/release on the last sample. The
    // envelope is the lower of the attack and release ramps.
    if (len - i < release) env = std::min(env, double(len - i) / release);
    buf_[start + i] += float(v * amp * env);
  }
}

void Track::sweep(double startMs, double durMs, double f0, double f1, double amp, Wave wave) {
  const size_t start = size_t(startMs * rate_ / 1000.0);
  const size_t len = size_t(durMs * rate_ / 1000.0);
  ensure(start + len);
  double phase = 0;
  for (size_t i = 0; i < len; ++i) {
    // The frequency moves linearly from f0 towards f1. Phase is accumulated rather than computed
    // from i, so the changing frequency causes no jumps.
    const double f = f0 + (f1 - f0) * double(i) / std::max<size_t>(len, 1);
    phase = std::fmod(phase + f / rate_, 1.0);
    double v = wave == Wave::Square ? (phase < 0.5 ? 0.6 : -0.6) : std::sin(2 * kPi * phase);
    // Fixed 4 ms fade-in and 20 ms fade-out.
    const double env = std::min({1.0, double(i) / (rate_ * 0.004), double(len - i) / (rate_ * 0.02)});
    buf_[start + i] += float(v * amp * env);
  }
}

Pcm Track::render() const {
  Pcm out;
  out.rate = rate_;
  out.samples.resize(buf_.size());
  for (size_t i = 0; i < buf_.size(); ++i)
    out.samples[i] = int16_t(std::clamp(std::lround(buf_[i] * 32767.0), -32767L, 32767L));
  return out;
}

}  // namespace demogen
