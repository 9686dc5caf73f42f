// The hand-made AVI files as FFmpeg's own demuxer reads them, so that a test built on them fails for what it tests
// and never for a file the demuxer would not take.
#include <gtest/gtest.h>
#include <unistd.h>

extern "C" {
#include <libavformat/avformat.h>
}

#include <filesystem>
#include <string>
#include <vector>

#include "support/raw_avi.h"

namespace fixtures::rawavi {
namespace {

namespace fs = std::filesystem;

// What the demuxer makes of a file: its streams as it opened them and every packet it reads.
struct Demuxed {
  bool opened = false;
  int width = 0, height = 0;
  AVCodecID videoCodec = AV_CODEC_ID_NONE;
  int rate = 0, channels = 0;     // 0 when no sound stream was found
  std::vector<int> videoPackets;  // their sizes, in the order read
  int64_t soundBytes = 0;
};

Demuxed demux(const std::string& path) {
  Demuxed d;
  AVFormatContext* fmt = nullptr;
  if (avformat_open_input(&fmt, path.c_str(), nullptr, nullptr) < 0) return d;
  d.opened = true;
  for (unsigned i = 0; i < fmt->nb_streams; ++i) {
    const AVCodecParameters* par = fmt->streams[i]->codecpar;
    if (par->codec_type == AVMEDIA_TYPE_VIDEO) {
      d.width = par->width;
      d.height = par->height;
      d.videoCodec = par->codec_id;
    } else if (par->codec_type == AVMEDIA_TYPE_AUDIO) {
      d.rate = par->sample_rate;
      d.channels = par->ch_layout.nb_channels;
    }
  }
  AVPacket* pkt = av_packet_alloc();
  while (pkt && av_read_frame(fmt, pkt) >= 0) {
    const AVMediaType type = fmt->streams[pkt->stream_index]->codecpar->codec_type;
    if (type == AVMEDIA_TYPE_VIDEO) d.videoPackets.push_back(pkt->size);
    if (type == AVMEDIA_TYPE_AUDIO) d.soundBytes += pkt->size;
    av_packet_unref(pkt);
  }
  av_packet_free(&pkt);
  avformat_close_input(&fmt);
  return d;
}

struct Case {
  const char* name;
  Spec spec;
  int width, height;
  AVCodecID videoCodec;
  std::vector<int> videoPackets;
  int64_t soundBytes;
  int rate, channels;
};

Spec threeFrames() {
  Spec s;
  for (int i = 0; i < 3; ++i) s.chunks.push_back({Stream::Video, frame(s, uint8_t(80 * i), 40, 200)});
  return s;
}

Spec interleaved() {
  Spec s;
  s.sound = true;
  for (int i = 0; i < 2; ++i) {
    s.chunks.push_back({Stream::Video, frame(s, 200, uint8_t(80 * i), 40)});
    s.chunks.push_back({Stream::Sound, sound(s, 4410 * i, 4410)});
  }
  return s;
}

Spec indexBackAndForth() {
  Spec s;
  s.chunks = {{Stream::Video, frame(s, 255, 0, 0)}, {Stream::Video, frame(s, 0, 0, 255)}};
  for (int i = 0; i < 10; ++i) s.index.push_back(i % 2);
  s.headerFrames = 20;
  return s;
}

TEST(RawAvi, FfmpegReadsWhatWasBuilt) {
  // PCM chunks come out cut into packets of 1024 sound frames, hence the sound is counted in bytes. The demuxer
  // reads 'movi' in file order whatever idx1 says, as long as the index does not make it take the file for a
  // non-interleaved one.
  const std::vector<Case> cases = {
      {"three frames", threeFrames(), 160, 120, AV_CODEC_ID_RAWVIDEO, {57600, 57600, 57600}, 0, 0, 0},
      {"interleaved sound", interleaved(), 160, 120, AV_CODEC_ID_RAWVIDEO, {57600, 57600}, 2 * 17640, 44100, 2},
      {"index back and forth", indexBackAndForth(), 160, 120, AV_CODEC_ID_RAWVIDEO, {57600, 57600}, 0, 0, 0},
  };
  const fs::path path = fs::temp_directory_path() / ("talvore_rawavi_" + std::to_string(::getpid()) + ".avi");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(write(path.string(), c.spec));
    const Demuxed d = demux(path.string());
    ASSERT_TRUE(d.opened);
    EXPECT_EQ(d.width, c.width);
    EXPECT_EQ(d.height, c.height);
    EXPECT_EQ(d.videoCodec, c.videoCodec);
    EXPECT_EQ(d.videoPackets, c.videoPackets);
    EXPECT_EQ(d.soundBytes, c.soundBytes);
    EXPECT_EQ(d.rate, c.rate);
    EXPECT_EQ(d.channels, c.channels);
  }
  fs::remove(path);
}

}  // namespace
}  // namespace fixtures::rawavi
