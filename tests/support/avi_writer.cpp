/*
 * Builds small AVI files for tests through FFmpeg: writeAvi opens an "avi" output context, sets up
 * a Track for the video and sound streams through openVideo and openAudio, and writes the header.
 * It then generates frames in time order, painting video frames with paint and filling sound
 * frames with a square wave. Every frame goes through encode, which passes each packet it gets
 * back to the muxer. Last, each encoder is drained with a null frame and the trailer is written.
 * Any failure returns false, and the unique_ptr deleters free every FFmpeg object on each path
 * out.
 */
#include "avi_writer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <memory>

namespace fixtures {
namespace {

// The av_*_free calls take a pointer to a pointer, so each deleter frees through its own local
// copy.
struct CodecFree {
  void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFree {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFree {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct OutputFree {
  // pb is set only once avio_open has succeeded, so the file handle is closed before the context
  // is freed, and only if it was opened.
  void operator()(AVFormatContext* f) const {
    if (f->pb) avio_closep(&f->pb);
    avformat_free_context(f);
  }
};
using CodecPtr = std::unique_ptr<AVCodecContext, CodecFree>;
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFree>;
using OutputPtr = std::unique_ptr<AVFormatContext, OutputFree>;

// One encoder feeding one stream of the output file.
struct Track {
  // A null encoder means the stream was never opened; writeAvi checks this before draining the
  // encoders.
  CodecPtr enc;
  AVStream* st = nullptr;
};

// Sends `frame` (nullptr to drain) to the encoder and writes every packet it gives.
bool encode(AVFormatContext* out, Track& t, AVFrame* frame, AVPacket* pkt) {
  // After one send, packets are pulled until EAGAIN (the encoder wants more input) or EOF (it is
  // fully drained after a null frame). Each packet's timestamps are moved from the encoder's time
  // base to the stream's, which the muxer may have changed when it wrote the header.
  if (avcodec_send_frame(t.enc.get(), frame) < 0) return false;
  for (;;) {
    int r = avcodec_receive_packet(t.enc.get(), pkt);
    if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
    if (r < 0) return false;
    av_packet_rescale_ts(pkt, t.enc->time_base, t.st->time_base);
    pkt->stream_index = t.st->index;
    if (av_interleaved_write_frame(out, pkt) < 0) return false;
  }
}

bool openVideo(AVFormatContext* out, const AviSpec& spec, Track& t) {
  const bool mjpeg = spec.codec == AviCodec::Mjpeg;
  const AVCodec* codec = avcodec_find_encoder(mjpeg ? AV_CODEC_ID_MJPEG : AV_CODEC_ID_MPEG4);
  if (!codec) return false;
  t.enc.reset(avcodec_alloc_context3(codec));
  if (!t.enc) return false;
  AVCodecContext* c = t.enc.get();
  c->width = spec.width;
  c->height = spec.height;
  // A time base of fpsDen/fpsNum makes one tick one frame: at 10/1 fps each tick is 1/10 s, and
  // frame k carries pts k.
  c->time_base = AVRational{spec.fpsDen, spec.fpsNum};
  c->framerate = AVRational{spec.fpsNum, spec.fpsDen};
  // MJPEG takes full-range YUVJ420P; MPEG-4 takes ordinary YUV420P.
  c->pix_fmt = mjpeg ? AV_PIX_FMT_YUVJ420P : AV_PIX_FMT_YUV420P;
  c->gop_size = 4;
  // Without B-frames the encoder does not reorder frames, so packets leave in display order.
  c->max_b_frames = 0;
  c->thread_count = 1;
  // A fixed fine quantiser keeps the flat colours close to what was asked for.
  c->flags |= AV_CODEC_FLAG_QSCALE;
  // With QSCALE set, global_quality fixes the quantiser at 2 for every frame.
  c->global_quality = FF_QP2LAMBDA * 2;
  // Formats that want codec headers in the container get them out of band.
  if (out->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (avcodec_open2(c, codec, nullptr) < 0) return false;
  t.st = avformat_new_stream(out, nullptr);
  if (!t.st) return false;
  // The stream starts in the encoder's time base; encode rescales packets in case the muxer
  // changes it.
  t.st->time_base = c->time_base;
  t.st->avg_frame_rate = c->framerate;
  return avcodec_parameters_from_context(t.st->codecpar, c) >= 0;
}

bool openAudio(AVFormatContext* out, const AviSpec& spec, Track& t) {
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
  if (!codec) return false;
  t.enc.reset(avcodec_alloc_context3(codec));
  if (!t.enc) return false;
  AVCodecContext* c = t.enc.get();
  c->sample_fmt = AV_SAMPLE_FMT_S16;
  c->sample_rate = spec.audioRate;
  av_channel_layout_default(&c->ch_layout, spec.audioChannels);
  // A time base of one over the sample rate makes pts count sample frames, matching nextAudio in
  // writeAvi.
  c->time_base = AVRational{1, spec.audioRate};
  if (avcodec_open2(c, codec, nullptr) < 0) return false;
  t.st = avformat_new_stream(out, nullptr);
  if (!t.st) return false;
  t.st->time_base = c->time_base;
  return avcodec_parameters_from_context(t.st->codecpar, c) >= 0;
}

// Paints every pixel of `frame` (in the encoder's format) with `color`, converting from RGB with swscale; with
// `pattern`, the pattern of frame `k` over it.
bool paint(AVFrame* frame, pf::Color color, bool pattern, int k) {
  // swscale's vector code reads whole blocks past the end of the last row: the buffer has a spare row after it.
  const size_t bytes = size_t(frame->width) * frame->height * 3;
  // Holds width * height RGB24 pixels, with a spare row and 64 extra bytes after them.
  std::vector<uint8_t> rgb(bytes + size_t(frame->width) * 3 + 64);
  for (size_t i = 0; i < bytes; i += 3) {
    rgb[i] = color.r;
    rgb[i + 1] = color.g;
    rgb[i + 2] = color.b;
    if (pattern) {
      // i / 3 is the pixel index, which splits into column x and row y.
      const int x = int(i / 3) % frame->width, y = int(i / 3) / frame->width;
      // The sums wrap modulo 256 through the uint8_t casts. For example, x = 10 and k = 2 adds 70
      // + 26 to red.
      rgb[i] = uint8_t(color.r + x * 7 + k * 13);
      // (x / 3 % 2) * 90 lays vertical stripes three pixels wide over the green channel.
      rgb[i + 1] = uint8_t(color.g + y * 5 + (x / 3 % 2) * 90);
      rgb[i + 2] = uint8_t(color.b + (x ^ y) * 3);
    }
  }
  // Source and destination sizes are equal, so swscale only converts from RGB24 to the frame's
  // pixel format; SWS_POINT avoids any filtering.
  SwsContext* sws = sws_getContext(frame->width, frame->height, AV_PIX_FMT_RGB24, frame->width, frame->height,
                                   AVPixelFormat(frame->format), SWS_POINT, nullptr, nullptr, nullptr);
  if (!sws) return false;
  const uint8_t* src[1] = {rgb.data()};
  const int srcStride[1] = {frame->width * 3};
  sws_scale(sws, src, srcStride, 0, frame->height, frame->data, frame->linesize);
  sws_freeContext(sws);
  return true;
}

}  // namespace

pf::Color aviPaletteColor(int i) {
  static const pf::Color kPalette[] = {
      {220, 30, 30},  {30, 200, 40},  {40, 60, 220},   {230, 220, 40},
      {40, 210, 220}, {210, 40, 210}, {240, 240, 240}, {20, 20, 20},
  };
  constexpr int n = int(sizeof(kPalette) / sizeof(kPalette[0]));
  // The double modulo maps any i, including negative ones, into the eight entries: -1 gives ((-1 %
  // 8) + 8) % 8 = 7.
  return kPalette[((i % n) + n) % n];
}

pf::Color aviFrameColor(const AviSpec& spec, int i) {
  if (spec.colors.empty()) return aviPaletteColor(i);
  // Given colours repeat: with three colours, frame 4 gets colors[1].
  return spec.colors[size_t(i) % spec.colors.size()];
}

int64_t aviAudioFrames(const AviSpec& spec) {
  if (spec.audioMs < 0) return 0;
  // Multiplying before dividing rounds down only once, and int64_t keeps the product from
  // overflowing. For example, 300 ms at 44100 Hz gives 13230.
  return int64_t(spec.audioMs) * spec.audioRate / 1000;
}

bool writeAvi(const std::string& path, const AviSpec& spec) {
  // Silences all FFmpeg logging for the rest of the process, not only for this call.
  av_log_set_level(AV_LOG_QUIET);
  AVFormatContext* raw = nullptr;
  // The container is forced to AVI whatever the path's extension is.
  if (avformat_alloc_output_context2(&raw, nullptr, "avi", path.c_str()) < 0 || !raw) return false;
  OutputPtr out(raw);

  Track video, audio;
  // Streams are created before avio_open and the header, because the header describes every
  // stream.
  if (spec.video && !openVideo(out.get(), spec, video)) return false;
  if (spec.audioMs >= 0 && !openAudio(out.get(), spec, audio)) return false;
  if (avio_open(&out->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return false;
  if (avformat_write_header(out.get(), nullptr) < 0) return false;

  PacketPtr pkt(av_packet_alloc());
  FramePtr frame(av_frame_alloc());
  if (!pkt || !frame) return false;

  // Interleave by time: write whichever stream is behind, so the file looks like a real capture.
  const int64_t audioTotal = aviAudioFrames(spec);
  const int kChunk = 1024;
  // A stream that is not written starts at its end, so only the other stream drives the loop.
  int nextVideo = spec.video ? 0 : spec.frames;
  int64_t nextAudio = spec.audioMs >= 0 ? 0 : audioTotal;
  while (nextVideo < spec.frames || nextAudio < audioTotal) {
    // Compares the two streams' times cross-multiplied to avoid division: video frame v starts at
    // v * fpsDen / fpsNum s and sound frame a at a / audioRate s. At 10 fps and 44100 Hz, video
    // frame 1 gives 44100 and audio at 4096 gives 40960, so sound goes first; ties go to video.
    const bool videoFirst =
        nextVideo < spec.frames &&
        (nextAudio >= audioTotal || int64_t(nextVideo) * spec.fpsDen * spec.audioRate <= nextAudio * spec.fpsNum);
    // Releases the previous frame's buffers and resets its fields before the frame is reused.
    av_frame_unref(frame.get());
    if (videoFirst) {
      frame->format = video.enc->pix_fmt;
      frame->width = spec.width;
      frame->height = spec.height;
      if (av_frame_get_buffer(frame.get(), 0) < 0) return false;
      if (!paint(frame.get(), aviFrameColor(spec, nextVideo), spec.pattern, nextVideo)) return false;
      frame->pts = nextVideo++;
      if (!encode(out.get(), video, frame.get(), pkt.get())) return false;
    } else {
      // Sound goes out in 1024-sample chunks, and the last one is shorter: 13230 = 12 * 1024 +
      // 942.
      const int n = int(std::min<int64_t>(kChunk, audioTotal - nextAudio));
      frame->format = AV_SAMPLE_FMT_S16;
      frame->nb_samples = n;
      frame->sample_rate = spec.audioRate;
      if (av_channel_layout_copy(&frame->ch_layout, &audio.enc->ch_layout) < 0) return false;
      if (av_frame_get_buffer(frame.get(), 0) < 0) return false;
      auto* s = reinterpret_cast<int16_t*>(frame->data[0]);
      for (int i = 0; i < n; ++i) {
        // The sign follows the absolute sample index, flipping every 50 samples, so the square
        // wave continues across chunks. Samples are written interleaved, one value per channel.
        const int16_t v = ((nextAudio + i) / 50) % 2 ? int16_t(-kAviToneLevel) : kAviToneLevel;
        for (int ch = 0; ch < spec.audioChannels; ++ch) *s++ = v;
      }
      frame->pts = nextAudio;
      nextAudio += n;
      if (!encode(out.get(), audio, frame.get(), pkt.get())) return false;
    }
  }
  // A null frame drains each encoder's buffered packets before the trailer closes the file.
  if (video.enc && !encode(out.get(), video, nullptr, pkt.get())) return false;
  if (audio.enc && !encode(out.get(), audio, nullptr, pkt.get())) return false;
  return av_write_trailer(out.get()) >= 0;
}

}  // namespace fixtures
