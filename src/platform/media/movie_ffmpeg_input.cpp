// The file under a demuxer, and the small pieces of FFmpeg that the movie codec's parts share.
#include "platform/media/movie_ffmpeg_input.h"

extern "C" {
#include <libavutil/log.h>
#include <libavutil/mem.h>
}

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <thread>

#include "platform/files/media_read.h"

namespace pf::movieio {

void silenceFfmpeg() {
  static std::once_flag once;
  std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

std::unique_ptr<FileInput> FileInput::open(const std::string& path, MediaReader* reader, uint64_t budget) {
  // The stat comes first, so that a FIFO or a device never blocks the open.
  struct stat st;
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) return nullptr;
  std::unique_ptr<FileInput> in(new FileInput);
  in->reader_ = reader;
  in->budget_ = budget;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return nullptr;
  struct stat fst;
  // The path is checked once more through the open descriptor, since only what was actually opened
  // counts: it must still be a regular file. From here on, each early return drops `in`, whose
  // destructor closes the descriptor.
  if (::fstat(fd, &fst) != 0 || !S_ISREG(fst.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  // The file's key, taken once: its reads take turns with the other readers of the same file.
  in->file_ = MediaFile{fd, fst.st_dev, fst.st_ino};
  in->size_ = uint64_t(fst.st_size);
  constexpr int kBufferBytes = 32 << 10;
  auto* buffer = static_cast<unsigned char*>(av_malloc(kBufferBytes));
  if (!buffer) return nullptr;
  in->avio_ = avio_alloc_context(buffer, kBufferBytes, 0, in.get(), &FileInput::read, nullptr, &FileInput::seek);
  if (!in->avio_) {
    // The context was not made, so nothing owns the buffer yet. Once avio_ exists, the destructor
    // frees the buffer through avio_->buffer instead.
    av_free(buffer);
    return nullptr;
  }
  in->fmt_ = avformat_alloc_context();
  if (!in->fmt_) return nullptr;
  in->fmt_->pb = in->avio_;
  in->fmt_->flags |= AVFMT_FLAG_CUSTOM_IO;
  in->fmt_->interrupt_callback = {&FileInput::interrupted, in.get()};
  if (avformat_open_input(&in->fmt_, nullptr, nullptr, nullptr) < 0) return nullptr;  // frees fmt_ on failure
  if (avformat_find_stream_info(in->fmt_, nullptr) < 0) return nullptr;
  // The bytes the open read stay in total_ against the budget, but the no-packet and in-packet
  // counts start again for whoever reads next.
  in->progress();
  return in;
}

FileInput::~FileInput() {
  // The demuxer goes first, as it still reads through avio_. The buffer is freed through
  // avio_->buffer because FFmpeg may have swapped it for one of its own.
  if (fmt_) avformat_close_input(&fmt_);
  if (avio_) {
    av_freep(&avio_->buffer);
    avio_context_free(&avio_);
  }
  if (file_.fd >= 0) ::close(file_.fd);
}

// Without a reader, nothing ever interrupts.
int FileInput::interrupted(void* opaque) {
  const MediaReader* r = static_cast<FileInput*>(opaque)->reader_;
  return r && r->stopped.load(std::memory_order_acquire) ? 1 : 0;
}

// FFmpeg keeps these flags once set, and later reads would give up at once without clearing them.
void FileInput::resume() {
  avio_->error = 0;
  avio_->eof_reached = 0;
}

// The checks run in order: wandered, then the budget, then the per-kind bound. With 100 bytes of
// budget left, a request for 32768 reads only those 100, and the next read finds the budget spent.
int FileInput::read(void* opaque, uint8_t* buf, int size) {
  auto* in = static_cast<FileInput*>(opaque);
  if (in->wandered()) return AVERROR_EXIT;
  if (in->total_ >= in->budget_) {
    in->spent_ = true;
    return AVERROR_EOF;
  }
  // FFmpeg fills its own buffer while a demuxer looks for the next packet, and reads a packet's body straight
  // into the packet.
  const bool intoBuffer = buf >= in->avio_->buffer && buf < in->avio_->buffer + in->avio_->buffer_size;
  if (intoBuffer ? in->since_ >= kNoProgressBytes : in->packetBytes_ >= kMaxPacketBytes) return AVERROR_EOF;
  const size_t want = size_t(std::min<uint64_t>(uint64_t(size), in->budget_ - in->total_));
  ssize_t got = -1;
  // Up to three tries, 20 ms apart. A stopped reader (ECANCELED) ends at once, without a retry.
  for (int attempt = 0; attempt < 3 && got < 0; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    got = readMediaAt(in->file_, buf, want, in->pos_, in->reader_);
    if (got < 0 && errno == ECANCELED) return AVERROR_EXIT;
  }
  if (got < 0) return AVERROR(EIO);
  if (got == 0) return AVERROR_EOF;
  in->pos_ += uint64_t(got);
  in->total_ += uint64_t(got);
  in->sinceOwn_ += uint64_t(got);
  (intoBuffer ? in->since_ : in->packetBytes_) += uint64_t(got);
  return int(got);
}

// Reads go by pos_ alone, so any target is taken, including one past the end. AVSEEK_SIZE answers
// with the size fstat gave at the open.
int64_t FileInput::seek(void* opaque, int64_t offset, int whence) {
  auto* in = static_cast<FileInput*>(opaque);
  whence &= ~AVSEEK_FORCE;
  if (whence == AVSEEK_SIZE) return int64_t(in->size_);
  int64_t to = offset;
  if (whence == SEEK_CUR)
    to += int64_t(in->pos_);
  else if (whence == SEEK_END)
    to += int64_t(in->size_);
  else if (whence != SEEK_SET)
    return -1;
  if (to < 0) return -1;
  in->pos_ = uint64_t(to);
  return to;
}

// A stream whose codec has no decoder in this FFmpeg is skipped, not fatal.
int findStream(AVFormatContext* fmt, AVMediaType type) {
  for (unsigned i = 0; i < fmt->nb_streams; ++i) {
    const AVStream* st = fmt->streams[i];
    if (st->codecpar->codec_type != type) continue;
    if (st->disposition & AV_DISPOSITION_ATTACHED_PIC) continue;
    if (avcodec_find_decoder(st->codecpar->codec_id)) return int(i);
  }
  return -1;
}

// Only the first decodable sound stream is judged. If its parameters fail, there is no sound, even
// when a later stream would pass.
int findSoundStream(AVFormatContext* fmt) {
  const int as = findStream(fmt, AVMEDIA_TYPE_AUDIO);
  if (as < 0) return -1;
  const AVCodecParameters* par = fmt->streams[as]->codecpar;
  return soundParametersOk(par->sample_rate, par->ch_layout.nb_channels) ? as : -1;
}

// On any failure the CodecPtr frees the context.
CodecPtr openDecoder(const AVStream* st, bool strict) {
  const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
  if (!codec) return nullptr;
  CodecPtr ctx(avcodec_alloc_context3(codec));
  if (!ctx || avcodec_parameters_to_context(ctx.get(), st->codecpar) < 0) return nullptr;
  ctx->thread_count = 1;
  ctx->pkt_timebase = st->time_base;
  if (strict) ctx->err_recognition |= AV_EF_EXPLODE;
  if (avcodec_open2(ctx.get(), codec, nullptr) < 0) return nullptr;
  return ctx;
}

// The target time is the stream's start_time, or 0 when unknown. The decoder is flushed only after
// a successful seek, so no frame from the previous play comes out.
bool rewindStream(AVFormatContext* fmt, AVCodecContext* dec, int stream) {
  const AVStream* st = fmt->streams[stream];
  const int64_t ts = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
  // A sound's chunks may all be listed without the key-frame mark (each one starts cleanly, and some writers mark
  // only the pictures): its start is then sought as any packet.
  if (av_seek_frame(fmt, stream, ts, AVSEEK_FLAG_BACKWARD) < 0 &&
      (st->codecpar->codec_type != AVMEDIA_TYPE_AUDIO ||
       av_seek_frame(fmt, stream, ts, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY) < 0))
    return false;
  avcodec_flush_buffers(dec);
  return true;
}

int64_t packetTime(const AVPacket* pkt) { return pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts; }

int64_t toMicros(int64_t ts, AVRational tb) { return av_rescale_q(ts, tb, AVRational{1, 1000000}); }

// Division truncates toward zero, so negatives are rounded on their magnitude: 1500 gives 2, 1499
// gives 1, and -1500 gives -2.
int64_t microsToMs(int64_t us) { return us >= 0 ? (us + 500) / 1000 : -((-us + 500) / 1000); }

}  // namespace pf::movieio
