/* The reference movie player that scripts/bench-movies measures the program against: a bare FFmpeg and SDL
 * program that plays one movie over and over in a 640 by 480 window, its picture converted by swscale straight
 * into a streaming texture of the movie's size that the renderer draws centred (as a 320 by 240 movie shows in a
 * player of its own size), its sound resampled to 44.1 kHz stereo and queued to the audio device. At the end it
 * seeks back to the start. It waits for the next frame in SDL_WaitEventTimeout, and runs until SIGTERM.
 *
 *   talvore_ref_player FILE.AVI
 */
#include <SDL.h>
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
#include <stdio.h>

static AVCodecContext* openDecoder(AVFormatContext* fmt, int stream) {
  const AVCodec* codec = avcodec_find_decoder(fmt->streams[stream]->codecpar->codec_id);
  AVCodecContext* c = avcodec_alloc_context3(codec);
  if (!c || avcodec_parameters_to_context(c, fmt->streams[stream]->codecpar) < 0) return NULL;
  c->thread_count = 1;
  c->pkt_timebase = fmt->streams[stream]->time_base;
  if (avcodec_open2(c, codec, NULL) < 0) return NULL;
  return c;
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: talvore_ref_player FILE.AVI\n");
    return 2;
  }
  AVFormatContext* fmt = NULL;
  if (avformat_open_input(&fmt, argv[1], NULL, NULL) < 0 || avformat_find_stream_info(fmt, NULL) < 0) {
    fprintf(stderr, "talvore_ref_player: %s does not open\n", argv[1]);
    return 1;
  }
  const int vs = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, NULL, 0);
  const int as = av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, vs, NULL, 0);
  if (vs < 0) return 1;
  AVCodecContext* vdec = openDecoder(fmt, vs);
  AVCodecContext* adec = as >= 0 ? openDecoder(fmt, as) : NULL;
  if (!vdec) return 1;
  const int w = vdec->width, h = vdec->height;

  /* A window surface of plain memory, as the program's own backend asks for (no GL behind the software renderer). */
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0) return 1;
  SDL_Window* win = SDL_CreateWindow("Reference player", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 480, 0);
  SDL_Renderer* ren = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
  SDL_Texture* tex = SDL_CreateTexture(ren, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
  if (!win || !ren || !tex) return 1;
  const SDL_Rect dst = {(640 - w) / 2, (480 - h) / 2, w, h};

  SDL_AudioDeviceID dev = 0;
  SwrContext* swr = NULL;
  if (adec) {
    SDL_AudioSpec want = {0};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 512;
    dev = SDL_OpenAudioDevice(NULL, 0, &want, NULL, 0);
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    if (swr_alloc_set_opts2(&swr, &stereo, AV_SAMPLE_FMT_S16, 44100, &adec->ch_layout, adec->sample_fmt,
                            adec->sample_rate, 0, NULL) < 0 ||
        swr_init(swr) < 0)
      return 1;
    if (dev) SDL_PauseAudioDevice(dev, 0);
  }

  struct SwsContext* sws = NULL;
  AVPacket* pkt = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  const AVRational tb = fmt->streams[vs]->time_base;
  int16_t* pcm = NULL;
  int pcmCap = 0;
  Uint64 start = SDL_GetTicks64();
  int64_t lastMs = 0;
  const int64_t frameMs = (int64_t)(1000 / av_q2d(av_guess_frame_rate(fmt, fmt->streams[vs], NULL)));
  for (;;) {
    SDL_Event ev;
    while (SDL_PollEvent(&ev))
      if (ev.type == SDL_QUIT) goto done;
    if (av_read_frame(fmt, pkt) < 0) {
      /* The end: wait out the last frame and the sound, then start over. */
      const Uint64 end = start + (Uint64)(lastMs + frameMs);
      while (SDL_GetTicks64() < end || (dev && SDL_GetQueuedAudioSize(dev) > 0)) {
        if (SDL_WaitEventTimeout(&ev, 5) && ev.type == SDL_QUIT) goto done;
      }
      av_seek_frame(fmt, vs, 0, AVSEEK_FLAG_BACKWARD);
      avcodec_flush_buffers(vdec);
      if (adec) avcodec_flush_buffers(adec);
      start = SDL_GetTicks64();
      continue;
    }
    if (pkt->stream_index == vs && pkt->size > 0 && avcodec_send_packet(vdec, pkt) >= 0) {
      while (avcodec_receive_frame(vdec, frame) == 0) {
        lastMs = av_rescale_q(frame->best_effort_timestamp, tb, (AVRational){1, 1000});
        /* Sleep until the frame is due, in the event wait. */
        for (Uint64 now = SDL_GetTicks64(); now < start + (Uint64)lastMs; now = SDL_GetTicks64()) {
          if (SDL_WaitEventTimeout(&ev, (int)(start + (Uint64)lastMs - now)) && ev.type == SDL_QUIT) goto done;
        }
        sws = sws_getCachedContext(sws, frame->width, frame->height, frame->format, w, h, AV_PIX_FMT_RGB32,
                                   SWS_BILINEAR, NULL, NULL, NULL);
        void* pixels;
        int pitch;
        if (SDL_LockTexture(tex, NULL, &pixels, &pitch) == 0) {
          uint8_t* planes[4] = {pixels, NULL, NULL, NULL};
          const int strides[4] = {pitch, 0, 0, 0};
          sws_scale(sws, (const uint8_t* const*)frame->data, frame->linesize, 0, frame->height, planes, strides);
          SDL_UnlockTexture(tex);
        }
        SDL_RenderClear(ren);
        SDL_RenderCopy(ren, tex, NULL, &dst);
        SDL_RenderPresent(ren);
      }
    } else if (adec && pkt->stream_index == as && avcodec_send_packet(adec, pkt) >= 0) {
      while (avcodec_receive_frame(adec, frame) == 0) {
        const int cap = swr_get_out_samples(swr, frame->nb_samples);
        if (cap > pcmCap) {
          pcmCap = cap;
          pcm = realloc(pcm, (size_t)cap * 4);
        }
        uint8_t* out[1] = {(uint8_t*)pcm};
        const int got = swr_convert(swr, out, cap, (const uint8_t**)frame->extended_data, frame->nb_samples);
        if (got > 0 && dev) SDL_QueueAudio(dev, pcm, (Uint32)got * 4);
      }
    }
    av_packet_unref(pkt);
  }
done:
  free(pcm);
  sws_freeContext(sws);
  swr_free(&swr);
  av_frame_free(&frame);
  av_packet_free(&pkt);
  avcodec_free_context(&vdec);
  avcodec_free_context(&adec);
  avformat_close_input(&fmt);
  if (dev) SDL_CloseAudioDevice(dev);
  SDL_Quit();
  return 0;
}
