#include "platform/backend/sdl/sdl_backend.h"

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/files/media_read.h"
#include "platform/core/event_loop.h"
#include "platform/media/sound.h"

namespace pf {

namespace {

constexpr int kW = Framebuffer::kWidth, kH = Framebuffer::kHeight;
constexpr int kPitch = kW * 4;

// SDL keeps one set of global state, so there is one backend at a time.
bool g_open = false;

// Runs on SDL's audio thread: the mixer fills the whole buffer, silence included.
void audioCallback(void*, Uint8* stream, int len) {
  Mixer::get().mix(reinterpret_cast<int16_t*>(stream), size_t(len) / (sizeof(int16_t) * kMixChannels));
}

bool inside(int x, int y) { return x >= 0 && y >= 0 && x < kW && y < kH; }

std::string lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool drawsOnScreen(const char* driver) {
  std::string d = lower(driver);
  return d != "offscreen" && d != "dummy";
}

// Whether SDL_VIDEODRIVER (a comma-separated list) names `driver`.
bool askedFor(const char* driver) {
  const char* hint = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if (!hint) return false;
  std::string list = "," + lower(hint) + ",";
  return list.find("," + lower(driver) + ",") != std::string::npos;
}

}  // namespace

std::unique_ptr<SdlBackend> SdlBackend::create(std::string* error) {
  std::string ignored;
  if (!error) error = &ignored;
  if (g_open) {
    *error = "the window is already open";
    return nullptr;
  }
  // SDL's own SIGINT and SIGTERM handlers stay in place: they turn either signal into SDL_QUIT, which wait()
  // reports as Quit.
  // The window's frame buffer is a plain shared-memory image: asking SDL to back it with a GL renderer costs a
  // sixth of a second at start and gains nothing for a frame that changes now and then.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    *error = std::string("no display to open the window on (") + SDL_GetError() + ")";
    return nullptr;
  }
  // With no display at all SDL settles for a driver that draws nowhere; nobody would see the window. Those
  // drivers are for tests, which ask for them by name.
  if (const char* driver = SDL_GetCurrentVideoDriver(); driver && !drawsOnScreen(driver) && !askedFor(driver)) {
    *error = std::string("no display to open the window on (only SDL's \"") + driver +
             "\" video driver is available; is DISPLAY set?)";
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
  }
  std::unique_ptr<SdlBackend> b(new SdlBackend);
  g_open = true;
  b->startTicks_ = SDL_GetTicks64();
  if (!b->openWindow(error)) return nullptr;
  b->openAudio();
  b->redraw();
  // In the real window nothing waits for a file: movies and streamed sounds play what their readers have read.
  setMediaReading(MediaReading::Streaming);
  return b;
}

SdlBackend::~SdlBackend() {
  // Closing the device waits for a callback under way, so the mixer is not called after this.
  if (audio_) SDL_CloseAudioDevice(audio_);
  if (audioInit_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
  g_open = false;
  setMediaReading(MediaReading::Waiting);
}

bool SdlBackend::openWindow(std::string* error) {
  // Shown at once, centred, fixed at 640 by 480: without SDL_WINDOW_RESIZABLE the window manager gets a minimum
  // and maximum size equal to it, and keeps its close and minimise buttons.
  window_ = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kW, kH, SDL_WINDOW_SHOWN);
  if (!window_) {
    *error = std::string("the window could not be opened (") + SDL_GetError() + ")";
    return false;
  }
  // Frames go straight into the window's own surface (a shared-memory image on X11), and only the rectangles that
  // changed are copied and sent to the display: no texture, no renderer, and no other copy of the frame. (The
  // environment variable TALVORE_SDL_RENDERER=1 asks for the renderer instead, to compare the two.)
  const char* useRenderer = std::getenv("TALVORE_SDL_RENDERER");
  const bool surfaceWanted = !useRenderer || !*useRenderer || std::strcmp(useRenderer, "0") == 0;
  if (SDL_Surface* s = surfaceWanted ? SDL_GetWindowSurface(window_) : nullptr; s && s->w >= kW && s->h >= kH) {
    surface_ = s;
    rendererName_ = "window surface";
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
    return true;
  }
  // No surface: a renderer with one streaming texture that holds the frame.
  renderer_ = SDL_CreateRenderer(window_, -1, surfaceWanted ? SDL_RENDERER_ACCELERATED : SDL_RENDERER_SOFTWARE);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (renderer_) {
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kW, kH);
    if (!texture_) {
      SDL_DestroyRenderer(renderer_);
      renderer_ = nullptr;
    }
  }
  if (!renderer_) {
    *error = std::string("nothing can be drawn in the window (") + SDL_GetError() + ")";
    return false;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer_, &info);
  rendererName_ = info.name ? info.name : "";
  std::vector<uint32_t> black(size_t(kW) * kH, 0xFF000000u);
  SDL_UpdateTexture(texture_, nullptr, black.data(), kPitch);
  return true;
}

bool SdlBackend::openDevice() {
  SDL_AudioSpec want{};
  want.freq = kMixRate;
  want.format = AUDIO_S16SYS;
  want.channels = kMixChannels;
  want.samples = 512;
  want.callback = audioCallback;
  // SDL converts to whatever the device wants, so the mixer always gets exactly what it asked for.
  audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (audio_ == 0) return false;
  SDL_PauseAudioDevice(audio_, 0);
  return true;
}

// ALSA prints its own complaints on stderr when there is no sound card, though the program goes on silently
// with the dummy driver. SDL loads the library itself; loading it first lets us quieten it.
static void quietAlsaHandler(const char*, int, const char*, int, const char*, ...) {}

static void quietenAlsa() {
  static bool done = false;
  if (done) return;
  done = true;
  void* lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (!lib) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  auto set = reinterpret_cast<int (*)(Handler)>(dlsym(lib, "snd_lib_error_set_handler"));
  if (set) set(&quietAlsaHandler);
  // The library stays loaded: SDL's own dlopen gets this same copy, handler included.
}

void SdlBackend::openAudio() {
  quietenAlsa();
  auto tryOpen = [&] {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    audioInit_ = true;
    if (openDevice()) return true;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audioInit_ = false;
    return false;
  };
  if (!tryOpen()) {
    // No sound card (or none we may use): the dummy driver still pulls the mixer in real time, so sounds end
    // when they would have ended.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    tryOpen();
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  }
  if (!audio_) return;  // silent: sounds end by the clock (manageAudio)
  audioAvailable_ = true;
  const char* name = SDL_GetCurrentAudioDriver();
  audioDriver_ = name ? name : "";
  lastAudible_ = nowMs();
}

int64_t SdlBackend::manageAudio() {
  int64_t now = nowMs();
  if (!audioAvailable_) {
    // No device at all: sounds still end when they would have ended, so nothing waits for them forever.
    Mixer::get().skip(size_t((now - lastAudible_) * kMixRate / 1000));
    lastAudible_ = now;
    return -1;
  }
  constexpr int64_t kLinger = 2000;
  if (Mixer::get().activeCount() > 0) {
    lastAudible_ = now;
    if (!audio_ && !openDevice()) {
      audioAvailable_ = false;  // the device went away: go on silently
      return -1;
    }
    // The sound ends on the audio thread, which does not wake the loop: look again now and then.
    return now + 250;
  }
  if (!audio_) return -1;
  if (now - lastAudible_ >= kLinger) {
    SDL_CloseAudioDevice(audio_);  // waits for a callback under way
    audio_ = 0;
    return -1;
  }
  return lastAudible_ + kLinger;
}

int64_t SdlBackend::nowMs() { return int64_t(SDL_GetTicks64() - startTicks_); }

bool SdlBackend::wait(int64_t deadlineMs, std::vector<InputEvent>& input) {
  const size_t before = input.size();
  SDL_Event ev;
  for (;;) {
    // Sounds started during the last turn start the device here, before anything waits.
    int64_t pauseAt = manageAudio();
    int64_t until = deadlineMs;
    if (pauseAt >= 0 && (until < 0 || pauseAt < until)) until = pauseAt;
    int got;
    if (until != deadlineMs) {
      int64_t left = until - nowMs();
      got = left <= 0 ? SDL_PollEvent(&ev) : SDL_WaitEventTimeout(&ev, int(left));
      if (got) {
        translate(ev, input);
        while (SDL_PollEvent(&ev)) translate(ev, input);
      }
      if (input.size() > before || fullFrameWanted_) return true;
      if (deadlineMs >= 0 && nowMs() >= deadlineMs) return true;
      continue;
    }
    if (deadlineMs < 0) {
      got = SDL_WaitEvent(&ev);
    } else {
      int64_t left = deadlineMs - nowMs();
      got = left <= 0 ? SDL_PollEvent(&ev) : SDL_WaitEventTimeout(&ev, int(std::min<int64_t>(left, INT_MAX)));
    }
    if (got) {
      translate(ev, input);
      while (SDL_PollEvent(&ev)) translate(ev, input);
    }
    // A display that lost the frame ends the wait, so that the next turn presents it whole.
    if (input.size() > before || fullFrameWanted_) return true;
    // Events that gave no input (focus, exposure, the audio device appearing) do not end the wait early, and a
    // timeout that SDL rounded down is waited out: the caller's deadline is absolute.
    if (deadlineMs >= 0 && nowMs() >= deadlineMs) return true;
    if (!got && deadlineMs < 0) SDL_Delay(10);  // an error from SDL_WaitEvent: do not spin on it
  }
}

void SdlBackend::translate(const SDL_Event& ev, std::vector<InputEvent>& input) {
  switch (ev.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (ev.button.button == SDL_BUTTON_LEFT && inside(ev.button.x, ev.button.y))
        input.push_back({InputEvent::Type::MouseDown, ev.button.x, ev.button.y});
      break;
    case SDL_MOUSEMOTION:
      // While a button is held SDL follows the mouse outside the window too; the window only hears of its inside.
      if (inside(ev.motion.x, ev.motion.y)) input.push_back({InputEvent::Type::MouseMove, ev.motion.x, ev.motion.y});
      break;
    case SDL_QUIT:
      input.push_back({InputEvent::Type::Quit});
      break;
    case SDL_WINDOWEVENT:
      if (ev.window.windowID != SDL_GetWindowID(window_)) break;
      if (ev.window.event == SDL_WINDOWEVENT_CLOSE) input.push_back({InputEvent::Type::Quit});
      if (ev.window.event == SDL_WINDOWEVENT_EXPOSED) redraw();
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      // The texture's contents may be gone: the next frame comes whole (wait() ends at once for it).
      fullFrameWanted_ = true;
      break;
    default:
      break;
  }
}

void SdlBackend::present(const Framebuffer& fb, std::span<const Rect> damage) {
  rects_.clear();
  for (const Rect& d : damage) {
    const Rect r = d.intersect(Framebuffer::bounds());
    if (!r.empty()) rects_.push_back(SDL_Rect{r.x, r.y, r.w, r.h});
  }
  if (rects_.empty()) return;
  if (texture_) {
    for (const SDL_Rect& r : rects_)
      SDL_UpdateTexture(texture_, &r, fb.pixels.data() + size_t(r.y) * kW + size_t(r.x), kPitch);
    redraw();
    return;
  }
  SDL_Surface* s = windowSurface();
  if (!s) return;
  if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return;
  const Uint32 format = s->format->format;
  // The frame's alpha is ignored and so is the surface's, so 32-bit RGB takes the pixels as they are.
  const bool same = format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888;
  for (const SDL_Rect& r : rects_) {
    const uint32_t* src = fb.pixels.data() + size_t(r.y) * kW + size_t(r.x);
    auto* dst = static_cast<Uint8*>(s->pixels) + size_t(r.y) * size_t(s->pitch) + size_t(r.x) * s->format->BytesPerPixel;
    if (same) {
      for (int y = 0; y < r.h; ++y)
        std::memcpy(dst + size_t(y) * size_t(s->pitch), src + size_t(y) * kW, size_t(r.w) * 4);
    } else {
      SDL_ConvertPixels(r.w, r.h, SDL_PIXELFORMAT_ARGB8888, src, kPitch, format, dst, s->pitch);
    }
  }
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  SDL_UpdateWindowSurfaceRects(window_, rects_.data(), int(rects_.size()));
}

SDL_Surface* SdlBackend::windowSurface() {
  SDL_Surface* s = SDL_GetWindowSurface(window_);
  if (s != surface_) {
    // SDL made the surface anew (the window changed): what it showed is gone, so the next frame comes whole.
    surface_ = s;
    fullFrameWanted_ = true;
  }
  return s && s->w >= kW && s->h >= kH ? s : nullptr;
}

bool SdlBackend::fullFrameWanted() {
  if (surface_) windowSurface();
  bool wanted = fullFrameWanted_;
  fullFrameWanted_ = false;
  return wanted;
}

void SdlBackend::redraw() {
  if (renderer_) {
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
    return;
  }
  // The surface still holds the frame: send it to the display again.
  if (windowSurface() && !fullFrameWanted_) SDL_UpdateWindowSurface(window_);
}

bool SdlBackend::readBack(Framebuffer& out) {
  out.pixels.resize(size_t(kW) * kH);
  if (renderer_) {
    // Draw the frame again and read the result before it is swapped away.
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, out.pixels.data(), kPitch) == 0;
    SDL_RenderPresent(renderer_);
    return ok;
  }
  SDL_Surface* s = windowSurface();
  if (!s) return false;
  if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return false;
  bool ok = SDL_ConvertPixels(kW, kH, s->format->format, s->pixels, s->pitch, SDL_PIXELFORMAT_ARGB8888,
                              out.pixels.data(), kPitch) == 0;
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  return ok;
}

void SdlBackend::setCursorVisible(bool visible) {
  // Some video drivers have no cursor to show; SDL then just remembers the wish.
  SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void SdlBackend::setTitle(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

int runWithSdl(const std::function<int(Backend& screen)>& startAndRun) {
  std::string error;
  std::unique_ptr<SdlBackend> backend = SdlBackend::create(&error);
  if (!backend) {
    std::fprintf(stderr, "morvane-talvore: %s\n", error.c_str());
    return 1;
  }
  // Take the backend out of the loop again however startAndRun leaves, before it is destroyed.
  struct Installed {
    explicit Installed(SdlBackend* b) {
      EventLoop::get().setBackend(b);
      Mixer::setClock([b] { return b->nowMs(); });
    }
    ~Installed() {
      Mixer::setClock(nullptr);
      EventLoop::get().setBackend(nullptr);
    }
    Installed(const Installed&) = delete;
    Installed& operator=(const Installed&) = delete;
  } installed(backend.get());
  return startAndRun(*backend);
}

}  // namespace pf
