// A movie stream's reader thread: what it reads, how far ahead, and how the player takes its frames.
#include "platform/media/movie_ffmpeg_reader.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "platform/files/media_read.h"
#include "platform/media/movie_ffmpeg_input.h"

namespace pf::movieio {

namespace {

// Frames decoded ahead: a few pictures, or a few pieces of sound (an AVI holds up to a second in one).
constexpr size_t kAhead = 3;

// Reads packets of one stream and hands out its decoded frames one at a time. Any packet is progress, whichever
// stream it belongs to: a still picture over a long narration has megabytes of sound between two pictures. But
// between two packets of its own stream it reads at most a pass over the file (FileInput::wandered): an index that
// loops through the other stream's packets ends the stream there, as damage does.
class FrameReader {
 public:
  enum class Result { Frame, End, Error };

  FrameReader(FileInput& in, AVCodecContext* dec, int stream)
      : in_(in), fmt_(in.fmt()), dec_(dec), stream_(stream), pkt_(av_packet_alloc()) {}
  bool ok() const { return pkt_ != nullptr; }

  // Decodes the next frame into `out`.
  Result next(AVFrame* out) {
    for (;;) {
      const int r = avcodec_receive_frame(dec_, out);
      if (r == 0) return Result::Frame;
      if (r == AVERROR_EOF) return Result::End;
      if (r != AVERROR(EAGAIN) || drained_) return Result::Error;
      const int rd = av_read_frame(fmt_, pkt_.get());
      if (in_.wandered()) {
        av_packet_unref(pkt_.get());
        return Result::Error;
      }
      if (rd == AVERROR_EOF || (rd < 0 && fmt_->pb && avio_feof(fmt_->pb) && fmt_->pb->error != AVERROR(EIO))) {
        drained_ = true;
        if (avcodec_send_packet(dec_, nullptr) < 0) return Result::Error;
        continue;
      }
      if (rd < 0) return Result::Error;
      in_.progress();
      // An empty packet stands for a repeated frame in AVI; sent to a decoder it would mean "drain".
      if (pkt_->stream_index != stream_) {
        av_packet_unref(pkt_.get());
        continue;
      }
      in_.ownProgress();
      if (pkt_->size == 0) {
        av_packet_unref(pkt_.get());
        continue;
      }
      const bool corrupt = pkt_->flags & AV_PKT_FLAG_CORRUPT;
      lastPacketTime_ = packetTime(pkt_.get());
      const int s = corrupt ? AVERROR_INVALIDDATA : avcodec_send_packet(dec_, pkt_.get());
      av_packet_unref(pkt_.get());
      if (s < 0) return Result::Error;
    }
  }

  // Back to the state of a new reader, after the demuxer was sought to the start and the decoder flushed.
  void reset() {
    av_packet_unref(pkt_.get());
    drained_ = false;
    lastPacketTime_ = AV_NOPTS_VALUE;
    in_.progress();
    in_.ownProgress();
  }

  // The timestamp of the packet sent last (the one that failed, after an error); AV_NOPTS_VALUE if none.
  int64_t lastPacketTime() const { return lastPacketTime_; }

 private:
  FileInput& in_;
  AVFormatContext* fmt_;
  AVCodecContext* dec_;
  int stream_;
  PacketPtr pkt_;
  bool drained_ = false;
  int64_t lastPacketTime_ = AV_NOPTS_VALUE;
};

// What the thread hands the player: a frame, or the end, or a failure.
struct Item {
  StreamReader::Take take = StreamReader::Take::End;
  FramePtr frame;
  int64_t timeUs = AV_NOPTS_VALUE, failUs = AV_NOPTS_VALUE;

  static Item error() { return Item{StreamReader::Take::Error, nullptr, AV_NOPTS_VALUE, AV_NOPTS_VALUE}; }
};

// Everything that touches the file, owned by the reader thread.
class Decoding {
 public:
  bool open(const std::string& path, StreamReader::Kind kind, MediaReader* reader) {
    in_ = FileInput::open(path, reader);
    if (!in_) return false;
    in_->lift();
    AVFormatContext* fmt = in_->fmt();
    const bool video = kind == StreamReader::Kind::Video;
    stream_ = video ? findStream(fmt, AVMEDIA_TYPE_VIDEO) : findSoundStream(fmt);
    if (stream_ < 0) return false;
    tb_ = fmt->streams[stream_]->time_base;
    dec_ = openDecoder(fmt->streams[stream_], video);
    if (!dec_ || (!video && !soundParametersOk(dec_->sample_rate, dec_->ch_layout.nb_channels))) return false;
    reader_ = std::make_unique<FrameReader>(*in_, dec_.get(), stream_);
    return reader_->ok();
  }

  // Back to the first packet, the reading that the rewind stopped forgotten.
  bool rewind() {
    in_->resume();
    if (!rewindStream(in_->fmt(), dec_.get(), stream_)) return false;
    reader_->reset();
    return true;
  }

  Item next() {
    Item it;
    it.frame.reset(av_frame_alloc());
    if (!it.frame) return Item::error();
    const FrameReader::Result r = reader_->next(it.frame.get());
    if (r == FrameReader::Result::Frame) {
      it.take = StreamReader::Take::Frame;
      const int64_t ts = it.frame->best_effort_timestamp;
      it.timeUs = ts == AV_NOPTS_VALUE ? AV_NOPTS_VALUE : toMicros(ts, tb_);
      return it;
    }
    it.frame.reset();
    it.take = r == FrameReader::Result::End ? StreamReader::Take::End : StreamReader::Take::Error;
    const int64_t t = reader_->lastPacketTime();
    it.failUs = t == AV_NOPTS_VALUE ? AV_NOPTS_VALUE : toMicros(t, tb_);
    return it;
  }

 private:
  std::unique_ptr<FileInput> in_;
  CodecPtr dec_;
  std::unique_ptr<FrameReader> reader_;
  int stream_ = -1;
  AVRational tb_{1, 1};
};

}  // namespace

struct StreamReader::Shared {
  std::mutex mu;
  std::condition_variable cv;
  std::deque<Item> items;
  uint64_t generation = 0;  // bumped by each rewind: what was read before it is dropped
  bool rewind = false;
  bool closed = false;
  bool opened = false;    // the file is open: a rewind may stop the reading under way
  bool finished = false;  // the end or a failure is queued: nothing more until a rewind
  bool busy = false;      // the thread is reading
  // The last time the file gave bytes or a read began, and what stops the reading once it is not wanted.
  MediaReader reading;

  // Queues the end or a failure: nothing more is read until a rewind.
  void finish(Item it) {
    items.push_back(std::move(it));
    finished = true;
    cv.notify_all();
  }

  // The thread's body.
  static void run(std::shared_ptr<Shared> sp, std::string path, Kind kind) {
    Shared& s = *sp;
    Decoding d;
    bool ok = false;
    try {
      ok = d.open(path, kind, &s.reading);
    } catch (...) {
      ok = false;
    }
    std::unique_lock lk(s.mu);
    s.busy = false;
    s.opened = ok;
    if (!ok) s.finish(Item::error());
    for (;;) {
      s.cv.wait(lk, [&] { return s.closed || s.rewind || (ok && !s.finished && s.items.size() < kAhead); });
      if (s.closed) return;
      const uint64_t generation = s.generation;
      const bool rewinding = std::exchange(s.rewind, false);
      if (rewinding) s.reading.resume();  // the rewind stopped the reading under way; this one is wanted
      s.busy = true;
      s.reading.activity = mediaNowMs();
      lk.unlock();
      std::optional<Item> it;
      try {
        if (!rewinding)
          it = d.next();
        else if (!ok || !d.rewind())
          it = Item::error();
      } catch (...) {
        it = Item::error();
      }
      lk.lock();
      s.busy = false;
      if (!it || generation != s.generation || s.closed) continue;  // rewound, or a rewind came meanwhile
      if (it->take != Take::Frame)
        s.finish(std::move(*it));
      else {
        s.items.push_back(std::move(*it));
        s.cv.notify_all();
      }
    }
  }
};

StreamReader::StreamReader() : shared_(std::make_shared<Shared>()) {}

// Nobody wants what the thread reads any more: it stops at its next block, whether it reads or waits for its turn,
// and ends.
StreamReader::~StreamReader() {
  Shared& s = *shared_;
  {
    std::lock_guard lk(s.mu);
    s.closed = true;
    s.items.clear();
    s.cv.notify_all();
  }
  s.reading.stop();
}

std::shared_ptr<StreamReader> StreamReader::start(const std::string& path, Kind kind) {
  if (!mediaFileTakesReader(path)) return nullptr;
  auto r = std::shared_ptr<StreamReader>(new StreamReader);
  r->shared_->reading.activity = mediaNowMs();
  r->shared_->busy = true;  // opening the file
  try {
    std::thread(&Shared::run, r->shared_, path, kind).detach();
  } catch (...) {
    return nullptr;
  }
  return r;
}

StreamReader::Take StreamReader::take(AVFrame* out, int64_t& timeUs, int64_t& failUs) {
  Shared& s = *shared_;
  std::unique_lock lk(s.mu);
  const int64_t waitFrom = mediaNowMs();
  for (;;) {
    if (!s.items.empty()) {
      Item it = std::move(s.items.front());
      s.items.pop_front();
      s.cv.notify_all();
      timeUs = it.timeUs;
      failUs = it.failUs;
      if (it.take == Take::Frame) av_frame_move_ref(out, it.frame.get());
      return it.take;
    }
    if (s.finished) return Take::End;
    const int64_t now = mediaNowMs();
    // A reader stuck in a read, or (waiting) one that has not begun to read for the stall limit: what it might
    // still bring comes too late.
    const int64_t since = s.busy ? s.reading.activity.load() : waitFrom;
    if (now - since >= mediaStallMs() && (s.busy || mediaReading() == MediaReading::Waiting)) {
      s.finished = true;
      failUs = AV_NOPTS_VALUE;
      return Take::Error;
    }
    if (mediaReading() == MediaReading::Streaming) return Take::NotRead;
    s.cv.wait_for(lk, std::chrono::milliseconds(std::clamp<int64_t>(since + mediaStallMs() - now, 1, 100)));
  }
}

// What the thread is reading is not wanted any more: it stops at its next block (once the file is open: an open
// stopped half-way would leave nothing to rewind) and starts over.
void StreamReader::rewind() {
  Shared& s = *shared_;
  {
    std::lock_guard lk(s.mu);
    ++s.generation;
    s.rewind = true;
    s.finished = false;
    s.items.clear();
    s.cv.notify_all();
    // Under the lock, so that the thread, which resumes its reading as it takes the rewind, never sees this
    // stop after that.
    if (!s.opened || !s.busy) return;
    s.reading.stopped.store(true, std::memory_order_release);
  }
  s.reading.wake();
}

}  // namespace pf::movieio
