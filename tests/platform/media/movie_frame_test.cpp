// The movie frame as the player draws it, against the way it was made before: each decoded frame converted by
// swscale into a buffer of its own, copied with its alpha set into a picture at the movie's size, and that picture
// scaled into the player's rectangle by blitScaled. The frames on screen must not change by one pixel.
#include <gtest/gtest.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
#include <libswscale/swscale.h>
}

#include <filesystem>
#include <string>
#include <vector>

#include "platform/media/movie.h"
#include "platform/media/picture.h"
#include "platform/ui/blit.h"
#include "platform/ui/movie_draw.h"
#include "support/avi_writer.h"

namespace pf {
namespace {

namespace fs = std::filesystem;
using fixtures::AviCodec;
using fixtures::AviSpec;

// Every frame of the movie, decoded and converted as the player did before: swscale into aligned, padded rows of
// RGB32, then each pixel copied with its alpha set into a picture of the movie's size.
std::vector<Picture> framesConvertedTheOldWay(const std::string& path) {
  std::vector<Picture> out;
  AVFormatContext* fmt = nullptr;
  if (avformat_open_input(&fmt, path.c_str(), nullptr, nullptr) < 0) return out;
  avformat_find_stream_info(fmt, nullptr);
  const int vs = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  const AVCodec* codec = avcodec_find_decoder(fmt->streams[vs]->codecpar->codec_id);
  AVCodecContext* dec = avcodec_alloc_context3(codec);
  avcodec_parameters_to_context(dec, fmt->streams[vs]->codecpar);
  dec->thread_count = 1;
  avcodec_open2(dec, codec, nullptr);
  AVPacket* pkt = av_packet_alloc();
  AVFrame* f = av_frame_alloc();
  SwsContext* sws = nullptr;
  uint8_t* rgb = nullptr;
  auto convert = [&] {
    const int w = f->width, h = f->height;
    const int stride = (w * 4 + 63) & ~63;
    if (!rgb) rgb = static_cast<uint8_t*>(av_mallocz(size_t(stride) * (h + 2)));
    sws = sws_getCachedContext(sws, w, h, AVPixelFormat(f->format), w, h, AV_PIX_FMT_RGB32, SWS_BILINEAR, nullptr,
                               nullptr, nullptr);
    uint8_t* dst[4] = {rgb, nullptr, nullptr, nullptr};
    const int dstStride[4] = {stride, 0, 0, 0};
    sws_scale(sws, f->data, f->linesize, 0, h, dst, dstStride);
    Picture pic(w, h);
    for (int y = 0; y < h; ++y) {
      const auto* src = reinterpret_cast<const uint32_t*>(rgb + size_t(y) * stride);
      for (int x = 0; x < w; ++x) pic.pixels()[size_t(y) * w + x] = src[x] | 0xFF000000u;
    }
    out.push_back(pic);
  };
  auto drain = [&] {
    while (avcodec_receive_frame(dec, f) == 0) {
      convert();
      av_frame_unref(f);
    }
  };
  while (av_read_frame(fmt, pkt) >= 0) {
    if (pkt->stream_index == vs && pkt->size > 0) {
      avcodec_send_packet(dec, pkt);
      drain();
    }
    av_packet_unref(pkt);
  }
  avcodec_send_packet(dec, nullptr);
  drain();
  av_free(rgb);
  sws_freeContext(sws);
  av_frame_free(&f);
  av_packet_free(&pkt);
  avcodec_free_context(&dec);
  avformat_close_input(&fmt);
  return out;
}

class MovieFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("talvore_movie_frame_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path dir_;
};

TEST_F(MovieFrameTest, FramesOnScreenAreThoseOfTheOldConversion) {
  struct Case {
    int w, h;
    AviCodec codec;
  };
  // Odd widths and heights, widths that are and are not multiples of the converter's blocks, and the course's
  // own sizes (a 235 by 174 player; a 320 by 240 movie).
  const Case cases[] = {{32, 24, AviCodec::Mpeg4}, {320, 240, AviCodec::Mpeg4}, {236, 174, AviCodec::Mpeg4},
                        {33, 25, AviCodec::Mjpeg}, {47, 31, AviCodec::Mjpeg},   {235, 174, AviCodec::Mjpeg},
                        {15, 9, AviCodec::Mjpeg},  {1, 1, AviCodec::Mjpeg},     {640, 480, AviCodec::Mpeg4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << (c.codec == AviCodec::Mpeg4 ? " mpeg4" : " mjpeg"));
    AviSpec spec;
    spec.width = c.w;
    spec.height = c.h;
    spec.frames = 5;
    spec.codec = c.codec;
    spec.pattern = true;
    const std::string path = (dir_ / "pattern.avi").string();
    ASSERT_TRUE(fixtures::writeAvi(path, spec));
    const std::vector<Picture> old = framesConvertedTheOldWay(path);
    ASSERT_EQ(old.size(), size_t(spec.frames));

    const MoviePtr movie = Movie::open(path);
    ASSERT_NE(movie, nullptr);
    auto session = movie->start();
    ASSERT_NE(session, nullptr);
    // The player's rectangle at the movie's size, smaller, larger, of another shape, and off the window's edges;
    // each drawn whole and through a clip.
    const Rect rects[] = {{10, 10, c.w, c.h},   {0, 0, 235, 174},  {160, 120, 320, 240},       {5, 7, c.w / 2 + 1, c.h / 3 + 1},
                          {3, 2, 2 * c.w + 1, c.h + 3}, {600, 450, 64, 48}, {-20, -10, c.w + 40, c.h + 20}};
    const Rect clips[] = {{0, 0, 640, 480}, {13, 11, 101, 37}};
    for (size_t k = 0; k < old.size(); ++k) {
      SCOPED_TRACE(testing::Message() << "frame " << k);
      ASSERT_TRUE(session->advanceTo(session->nextFrameMs()));
      const std::shared_ptr<const MovieFrame> frame = session->frame();
      ASSERT_NE(frame, nullptr);
      ASSERT_EQ(frame->Width(), c.w);
      ASSERT_EQ(frame->Height(), c.h);
      for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x)
          ASSERT_EQ(frame->pixel(x, y), old[k].pixel(x, y)) << "pixel " << x << "," << y;
      for (const Rect& r : rects) {
        for (const Rect& clip : clips) {
          Framebuffer before, now;
          blitScaled(before, clip, old[k], r);
          drawMovieFrame(now, clip, *frame, r);
          ASSERT_TRUE(before.pixels == now.pixels)
              << "drawn into " << r.x << "," << r.y << " " << r.w << "x" << r.h << " through " << clip.x << ","
              << clip.y << " " << clip.w << "x" << clip.h;
        }
      }
    }
    EXPECT_EQ(session->nextFrameMs(), -1);
  }
}

}  // namespace
}  // namespace pf
