// Opening a movie: what the movie codec learns of a file before it is played, in bounded reading.
#include "platform/media/movie_ffmpeg_probe.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/files/media_read.h"
#include "platform/media/movie_ffmpeg_input.h"

namespace pf::movieio {

namespace {

// What the packets of a movie (or its index) tell of its length.
struct Extent {
  int64_t firstUs = std::numeric_limits<int64_t>::max();
  int64_t endUs = std::numeric_limits<int64_t>::min();
  int64_t videoPackets = 0;
  bool audioSeen = false;

  // One packet of stream `si` at time `t` (in the stream's time base), `duration` ticks long if known (else 0).
  void add(const AVFormatContext* fmt, int si, int vs, int as, int64_t t, int64_t duration, int size,
           int64_t frameTicks) {
    if ((si == vs || si == as) && t != AV_NOPTS_VALUE) {
      const AVStream* st = fmt->streams[si];
      int64_t durUs = 0;
      if (duration > 0) {
        durUs = toMicros(duration, st->time_base);
      } else if (si == vs) {
        durUs = toMicros(frameTicks, st->time_base);
      } else if (st->codecpar->sample_rate > 0) {
        const int samples = av_get_audio_frame_duration2(st->codecpar, size);
        durUs = av_rescale(samples, 1000000, st->codecpar->sample_rate);
      }
      const int64_t startUs = toMicros(t, st->time_base);
      firstUs = std::min(firstUs, startUs);
      endUs = std::max(endUs, startUs + durUs);
      if (si == as && size > 0) audioSeen = true;
    }
    if (si == vs) ++videoPackets;
  }
};

// The length of an AVI from its index, which lists every chunk of the file with its place, size and time: what
// reading every packet would tell, without reading them. False when the index cannot stand for the packets: none,
// a stream missing from it, an entry past the end of the file, or fewer frames than the header counts (a file cut
// short, or one with repeated frames, which the index leaves out).
bool extentFromIndex(AVFormatContext* fmt, int vs, int as, uint64_t fileSize, int64_t frameTicks, Extent& ext) {
  if (!fmt->iformat || std::strcmp(fmt->iformat->name, "avi") != 0) return false;
  for (const int si : {vs, as}) {
    if (si < 0) continue;
    AVStream* st = fmt->streams[si];
    const int n = avformat_index_get_entries_count(st);
    if (n <= 0) return false;
    // The index counts a sound track's time in bytes, not in the packets' units; but its chunks follow one
    // another without gaps, so that one that starts at 0 plays its chunks' lengths end to end.
    int64_t soundTicks = 0;
    for (int i = 0; i < n; ++i) {
      const AVIndexEntry* e = avformat_index_get_entry(st, i);
      if (!e || e->pos < 0 || e->size < 0 || uint64_t(e->pos) + uint64_t(e->size) > fileSize) return false;
      if (si == vs) {
        ext.add(fmt, si, vs, as, e->timestamp, 0, e->size, frameTicks);
        continue;
      }
      if (i == 0 && e->timestamp != 0) return false;
      const int samples = av_get_audio_frame_duration2(st->codecpar, e->size);
      if (samples <= 0 || st->codecpar->sample_rate <= 0) return false;
      const int64_t ticks = av_rescale_q(samples, AVRational{1, st->codecpar->sample_rate}, st->time_base);
      ext.add(fmt, si, vs, as, soundTicks, ticks, e->size, frameTicks);
      soundTicks += ticks;
    }
  }
  const int64_t announced = fmt->streams[vs]->nb_frames;
  return !(announced > 0 && ext.videoPackets < announced);
}

// A file without an index that says it all is measured by reading its packets, until this many bytes have been
// read (counted as they are read: an index may send the demuxer back and forth over the same bytes); past them,
// or past the open's budget (FileInput::kOpenBytes) inside a packet, the length its header gives is taken, and
// damage further in ends the play.
constexpr uint64_t kScanBytes = uint64_t{32} << 20;

bool probeFile(const std::string& path, MovieInfo& info, MediaReader* reader) {
  try {
    std::unique_ptr<FileInput> in = FileInput::open(path, reader);
    if (!in) return false;
    AVFormatContext* fmt = in->fmt();
    const int vs = findStream(fmt, AVMEDIA_TYPE_VIDEO);
    if (vs < 0) return false;
    const int as = findSoundStream(fmt);  // a sound track that cannot be played counts for nothing
    AVStream* vst = fmt->streams[vs];
    CodecPtr dec = openDecoder(vst, true);
    PacketPtr pkt(av_packet_alloc());
    FramePtr frame(av_frame_alloc());
    if (!dec || !pkt || !frame) return false;

    // The length of one frame, for packets that do not carry their duration.
    const AVRational rate = av_guess_frame_rate(fmt, vst, nullptr);
    const int64_t frameTicks = rate.num > 0 && rate.den > 0 ? av_rescale_q(1, av_inv_q(rate), vst->time_base) : 0;

    Extent indexed;
    const bool haveIndex = extentFromIndex(fmt, vs, as, in->size(), frameTicks, indexed);

    // The first video packets are decoded until the first frame comes out. Without an index, the same pass
    // measures the packets: the timestamps give the exact duration, the count of video packets shows a
    // truncated file.
    Extent scanned;
    bool gotFrame = false, cutShort = false;
    auto receive = [&]() -> bool {  // false on a decode error
      const int r = avcodec_receive_frame(dec.get(), frame.get());
      if (r == 0) {
        gotFrame = true;
        return true;
      }
      return r == AVERROR(EAGAIN) || r == AVERROR_EOF;
    };
    while (!(haveIndex && gotFrame)) {
      if (!haveIndex && in->bytesRead() > kScanBytes) {
        cutShort = true;
        break;
      }
      const int r = av_read_frame(fmt, pkt.get());
      if (r < 0 && in->spent()) {  // the open's budget ran out inside a packet
        cutShort = !haveIndex;
        break;
      }
      if (r == AVERROR_EOF || (r < 0 && fmt->pb && avio_feof(fmt->pb) && fmt->pb->error != AVERROR(EIO))) break;
      if (r < 0 || (pkt->flags & AV_PKT_FLAG_CORRUPT)) return false;
      const int si = pkt->stream_index;
      in->progress();
      scanned.add(fmt, si, vs, as, packetTime(pkt.get()), pkt->duration, pkt->size, frameTicks);
      if (si == vs && !gotFrame && pkt->size > 0) {
        if (avcodec_send_packet(dec.get(), pkt.get()) < 0 || !receive()) return false;
      }
      av_packet_unref(pkt.get());
    }
    if (!gotFrame && (avcodec_send_packet(dec.get(), nullptr) < 0 || !receive() || !gotFrame)) return false;
    if (!frameSizeOk(frame.get()) || !sws_isSupportedInput(AVPixelFormat(frame->format))) return false;

    info.width = frame->width;
    info.height = frame->height;
    if (haveIndex) {
      info.originUs = indexed.firstUs;
      info.durationMs = microsToMs(indexed.endUs - indexed.firstUs);
      info.hasAudio = indexed.audioSeen;
      return true;
    }
    if (cutShort) {
      // A long file without a full index: its header's length, from the first timestamp seen.
      if (fmt->duration <= 0 || scanned.firstUs == std::numeric_limits<int64_t>::max()) return false;
      info.originUs = scanned.firstUs;
      info.durationMs = microsToMs(fmt->duration);
      info.hasAudio = as >= 0;
      return true;
    }
    // A file cut short still has its header, which counts the frames that are missing.
    if (vst->nb_frames > 0 && scanned.videoPackets < vst->nb_frames) return false;
    if (scanned.endUs == std::numeric_limits<int64_t>::min()) return false;
    info.originUs = scanned.firstUs;
    info.durationMs = microsToMs(scanned.endUs - scanned.firstUs);
    info.hasAudio = scanned.audioSeen;
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace

// The probe reads on a thread of its own, so that a read that never returns cannot hold up the caller: once the
// reading has gone the stall limit without a byte the file counts as one that does not open, and the thread is
// stopped: it ends when its read does, reading no further.
bool probeMovie(const std::string& path, MovieInfo& info) {
  silenceFfmpeg();
  if (!mediaFileTakesReader(path)) return false;  // a read of it hangs: no second reader
  struct Job {
    std::mutex mu;
    std::condition_variable cv;
    bool done = false, ok = false;
    MovieInfo info;
    MediaReader reading;
  };
  auto job = std::make_shared<Job>();
  job->reading.activity = mediaNowMs();
  try {
    std::thread([job, path] {
      MovieInfo found;
      const bool ok = probeFile(path, found, &job->reading);
      std::lock_guard lk(job->mu);
      job->ok = ok;
      job->info = found;
      job->done = true;
      job->cv.notify_all();
    }).detach();
  } catch (...) {
    return probeFile(path, info, nullptr);  // no thread to be had: read here
  }
  std::unique_lock lk(job->mu);
  for (;;) {
    if (job->done) {
      if (job->ok) info = job->info;
      return job->ok;
    }
    // The reading's clock is the one of the read under way (see media_read.h): giving up here means that the
    // file is stuck until that read returns.
    const int64_t idle = mediaNowMs() - job->reading.activity.load();
    if (idle >= mediaStallMs()) {
      lk.unlock();
      job->reading.stop();
      return false;
    }
    job->cv.wait_for(lk, std::chrono::milliseconds(std::clamp<int64_t>(mediaStallMs() - idle, 1, 100)));
  }
}

}  // namespace pf::movieio
