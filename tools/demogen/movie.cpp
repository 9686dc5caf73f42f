/*
 * Encodes a run of drawn pictures, with optional mono sound, into an AVI file through FFmpeg.
 * writeAvi checks the spec, sets up an MPEG-4 video encoder and, when there are samples, a PCM
 * encoder, then opens the file and writes the header. For each frame it first pushes the sound up
 * to the end of that frame, then draws the picture, converts it to YUV 4:2:0 and encodes it.
 * Writer owns every FFmpeg object, so each early return frees whatever exists by then. After the
 * loop the remaining sound is fed, both encoders are flushed and the trailer is written.
 */
#include "movie.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
}

#include <algorithm>

namespace demogen {

namespace {

// Owns everything FFmpeg allocates for one file.
struct Writer {
  AVFormatContext* oc = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  AVStream* videoStream = nullptr;
  AVStream* audioStream = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  bool headerWritten = false;

  // Runs on every return path of writeAvi. The file handle is closed only when avio_open got as
  // far as setting pb, and it is closed before the format context that holds it is freed.
  ~Writer() {
    if (oc && oc->pb) avio_closep(&oc->pb);
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avformat_free_context(oc);
  }

  // Sends one frame (nullptr: flush) and writes every packet that comes out.
  bool encode(AVCodecContext* enc, AVStream* st, AVFrame* f) {
    // With a null frame the encoder drains. EAGAIN means it wants more input and EOF means
    // draining is finished, so both end the loop as success.
    if (avcodec_send_frame(enc, f) < 0) return false;
    for (;;) {
      const int rc = avcodec_receive_packet(enc, packet);
      if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
      if (rc < 0) return false;
      // Packets carry timestamps in the encoder's time base, 1/fps or 1/rate. They must be
      // rescaled to the stream's time base, which avformat_write_header may have changed.
      av_packet_rescale_ts(packet, enc->time_base, st->time_base);
      packet->stream_index = st->index;
      if (av_interleaved_write_frame(oc, packet) < 0) return false;
    }
  }
};

uint8_t clampByte(int v) { return uint8_t(std::clamp(v, 0, 255)); }

// BT.601 studio-range YUV 4:2:0, chroma averaged over each 2 by 2 block.
void toYuv(const Image& img, AVFrame* f) {
  // Integer BT.601 weights scaled by 256. White (255,255,255) gives (4096 + 220*255 + 128) >> 8 =
  // 235, and black gives (4096 + 128) >> 8 = 16.
  const int w = img.width(), h = img.height();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Rgb c = img.at(x, y);
      f->data[0][y * f->linesize[0] + x] = clampByte((16 * 256 + 66 * c.r + 129 * c.g + 25 * c.b + 128) >> 8);
    }
  // The chroma planes are half width and half height. Odd sizes are rejected before this is
  // called, so 2*x+1 and 2*y+1 stay inside the picture. For any grey, where r = g = b, both chroma
  // terms cancel to exactly 128.
  for (int y = 0; y < h / 2; ++y)
    for (int x = 0; x < w / 2; ++x) {
      int r = 0, g = 0, b = 0;
      for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
          const Rgb c = img.at(2 * x + dx, 2 * y + dy);
          r += c.r, g += c.g, b += c.b;
        }
      r /= 4, g /= 4, b /= 4;
      f->data[1][y * f->linesize[1] + x] = clampByte((128 * 256 - 38 * r - 74 * g + 112 * b + 128) >> 8);
      f->data[2][y * f->linesize[2] + x] = clampByte((128 * 256 + 112 * r - 94 * g - 18 * b + 128) >> 8);
    }
}

}  // namespace

bool writeAvi(const std::string& path, const MovieSpec& spec) {
  // Even sizes are needed by the 2 by 2 chroma averaging in toYuv. A non-positive fps would give
  // an invalid time base.
  if (spec.width <= 0 || spec.height <= 0 || spec.width % 2 || spec.height % 2 || spec.frames <= 0 || spec.fps <= 0)
    return false;
  Writer w;
  if (avformat_alloc_output_context2(&w.oc, nullptr, "avi", path.c_str()) < 0 || !w.oc) return false;
  // Keeps the muxer from writing version strings, so repeated runs give identical files.
  w.oc->flags |= AVFMT_FLAG_BITEXACT;

  const AVCodec* vc = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
  if (!vc) return false;
  w.videoStream = avformat_new_stream(w.oc, nullptr);
  w.video = avcodec_alloc_context3(vc);
  if (!w.videoStream || !w.video) return false;
  w.video->width = spec.width;
  w.video->height = spec.height;
  w.video->time_base = AVRational{1, spec.fps};
  w.video->framerate = AVRational{spec.fps, 1};
  w.video->pix_fmt = AV_PIX_FMT_YUV420P;
  // A key frame every four seconds. With no B-frames, packets leave the encoder in display order.
  w.video->gop_size = 4 * spec.fps;
  w.video->max_b_frames = 0;
  w.video->thread_count = 1;
  // QSCALE with global_quality fixes the quantiser at 6 instead of using rate control. Together
  // with one thread and bit-exact mode, this keeps each frame's bytes the same from run to run.
  w.video->flags |= AV_CODEC_FLAG_BITEXACT | AV_CODEC_FLAG_QSCALE;
  w.video->global_quality = FF_QP2LAMBDA * 6;
  if (w.oc->oformat->flags & AVFMT_GLOBALHEADER) w.video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (avcodec_open2(w.video, vc, nullptr) < 0) return false;
  // This must follow avcodec_open2 so that codecpar receives the extradata the opened encoder
  // produced.
  if (avcodec_parameters_from_context(w.videoStream->codecpar, w.video) < 0) return false;
  w.videoStream->time_base = w.video->time_base;

  // An empty sample vector means no audio stream is created. feedSound and the final audio flush
  // then do nothing.
  const bool withSound = !spec.sound.samples.empty();
  if (withSound) {
    const AVCodec* ac = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
    if (!ac) return false;
    w.audioStream = avformat_new_stream(w.oc, nullptr);
    w.audio = avcodec_alloc_context3(ac);
    if (!w.audioStream || !w.audio) return false;
    w.audio->sample_fmt = AV_SAMPLE_FMT_S16;
    w.audio->sample_rate = spec.sound.rate;
    av_channel_layout_default(&w.audio->ch_layout, 1);
    w.audio->time_base = AVRational{1, spec.sound.rate};
    w.audio->thread_count = 1;
    w.audio->flags |= AV_CODEC_FLAG_BITEXACT;
    if (avcodec_open2(w.audio, ac, nullptr) < 0) return false;
    if (avcodec_parameters_from_context(w.audioStream->codecpar, w.audio) < 0) return false;
    w.audioStream->time_base = w.audio->time_base;
  }

  // The header can only be written once all streams exist and their parameters have been copied.
  if (avio_open(&w.oc->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return false;
  if (avformat_write_header(w.oc, nullptr) < 0) return false;
  w.headerWritten = true;

  w.frame = av_frame_alloc();
  w.packet = av_packet_alloc();
  if (!w.frame || !w.packet) return false;

  // Freed after the loop; a failing feedSound only returns false, so control still reaches the
  // free.
  AVFrame* sound = av_frame_alloc();
  size_t soundPos = 0;
  // Sound goes in chunks of at most 1024 samples. Each chunk's pts is its first sample's index,
  // because the audio time base is 1/rate.
  constexpr size_t kChunk = 1024;
  // Sound up to the end of video frame n, so that the two streams stay interleaved.
  auto feedSound = [&](size_t until) {
    if (!withSound) return true;
    until = std::min(until, spec.sound.samples.size());
    while (soundPos < until) {
      const size_t n = std::min(kChunk, until - soundPos);
      // Drops the previous chunk's buffer so av_frame_get_buffer allocates a fresh one, since the
      // encoder may still reference the old one.
      av_frame_unref(sound);
      sound->format = AV_SAMPLE_FMT_S16;
      sound->sample_rate = spec.sound.rate;
      av_channel_layout_default(&sound->ch_layout, 1);
      sound->nb_samples = int(n);
      if (av_frame_get_buffer(sound, 0) < 0) return false;
      std::copy_n(spec.sound.samples.data() + soundPos, n, reinterpret_cast<int16_t*>(sound->data[0]));
      sound->pts = int64_t(soundPos);
      if (!w.encode(w.audio, w.audioStream, sound)) return false;
      soundPos += n;
    }
    return true;
  };

  bool ok = true;
  Image picture(spec.width, spec.height);
  for (int n = 0; n < spec.frames && ok; ++n) {
    // The sound target is the end of frame n. At 22050 Hz and 12 fps, frame 0 needs 1 * 22050 / 12
    // = 1837 samples, so audio stays just ahead of the video in the interleaved file.
    ok = feedSound(size_t(n + 1) * size_t(spec.sound.rate) / size_t(spec.fps));
    // Each frame starts from a fresh black picture, so draw never sees what the previous frame
    // left behind.
    picture = Image(spec.width, spec.height, Rgb{0, 0, 0});
    if (spec.draw) spec.draw(n, picture);
    av_frame_unref(w.frame);
    w.frame->format = AV_PIX_FMT_YUV420P;
    w.frame->width = spec.width;
    w.frame->height = spec.height;
    // A failed feedSound leaves ok false, which skips the buffer allocation and stops the loop.
    if (ok && av_frame_get_buffer(w.frame, 0) < 0) ok = false;
    if (!ok) break;
    toYuv(picture, w.frame);
    w.frame->pts = n;
    ok = w.encode(w.video, w.videoStream, w.frame);
  }
  // Sound longer than the video is written after the last frame. Shorter sound simply ends,
  // because feedSound clamps its target to the sample count.
  if (ok) ok = feedSound(spec.sound.samples.size());
  av_frame_free(&sound);
  if (ok) ok = w.encode(w.video, w.videoStream, nullptr);
  if (ok && withSound) ok = w.encode(w.audio, w.audioStream, nullptr);
  // The trailer is attempted even after a failure, since the header is already written. The result
  // still reports the earlier failure.
  if (av_write_trailer(w.oc) < 0) ok = false;
  return ok;
}

}  // namespace demogen
