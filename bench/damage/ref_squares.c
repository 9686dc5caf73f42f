/* The reference for drawing only what changed: a bare SDL program with the software renderer that shows N squares
 * of 20 by 20 pixels on a white 640 by 480 window, each changing colour every 100 ms, at moments spread evenly over
 * the period. Each change uploads only the square's pixels to the texture and copies only its rectangle; the loop
 * blocks in SDL_WaitEventTimeout until the next change. Runs until SIGTERM (SDL turns it into SDL_QUIT).
 *
 *   talvore_ref_squares N
 */
#include <SDL.h>
#include <stdio.h>
#include <stdlib.h>

#define W 640
#define H 480
#define SIDE 20
#define PERIOD_MS 100
#define MAX_SQUARES 64

/* The square's place: ten to a row, 60 pixels apart, as the program under test places them. */
static SDL_Rect squareRect(int i) {
  SDL_Rect r = {20 + (i % 10) * 60, 20 + (i / 10) * 60, SIDE, SIDE};
  return r;
}

int main(int argc, char** argv) {
  int n = argc > 1 ? atoi(argv[1]) : 1;
  if (n < 1 || n > MAX_SQUARES) {
    fprintf(stderr, "usage: talvore_ref_squares N (1..%d)\n", MAX_SQUARES);
    return 2;
  }
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    fprintf(stderr, "talvore_ref_squares: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* win = SDL_CreateWindow("squares (reference)", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, W, H,
                                     SDL_WINDOW_SHOWN);
  SDL_Renderer* ren = win ? SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE) : NULL;
  SDL_Texture* tex = ren ? SDL_CreateTexture(ren, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, W, H) : NULL;
  if (!tex) {
    fprintf(stderr, "talvore_ref_squares: %s\n", SDL_GetError());
    return 1;
  }
  static Uint32 frame[W * H];
  for (int i = 0; i < W * H; ++i) frame[i] = 0xFFFFFFFFu;
  SDL_UpdateTexture(tex, NULL, frame, W * 4);
  SDL_RenderCopy(ren, tex, NULL, NULL);
  SDL_RenderPresent(ren);

  Uint32 square[SIDE * SIDE];
  Uint64 start = SDL_GetTicks64();
  Uint64 next[MAX_SQUARES];
  int lit[MAX_SQUARES] = {0};
  for (int i = 0; i < n; ++i) next[i] = (Uint64)(PERIOD_MS + i * PERIOD_MS / n);
  printf("reference: %d squares until SIGTERM\n", n);
  fflush(stdout);
  for (;;) {
    Uint64 due = next[0];
    for (int i = 1; i < n; ++i)
      if (next[i] < due) due = next[i];
    Uint64 now = SDL_GetTicks64() - start;
    SDL_Event ev;
    int got = now >= due ? SDL_PollEvent(&ev) : SDL_WaitEventTimeout(&ev, (int)(due - now));
    while (got) {
      if (ev.type == SDL_QUIT) goto done;
      if (ev.type == SDL_WINDOWEVENT && ev.window.event == SDL_WINDOWEVENT_EXPOSED) {
        SDL_RenderCopy(ren, tex, NULL, NULL);
        SDL_RenderPresent(ren);
      }
      got = SDL_PollEvent(&ev);
    }
    now = SDL_GetTicks64() - start;
    int changed = 0;
    for (int i = 0; i < n; ++i) {
      if (next[i] > now) continue;
      lit[i] = !lit[i];
      Uint32 colour = lit[i] ? 0xFF2060C0u : 0xFFC04020u;
      for (int k = 0; k < SIDE * SIDE; ++k) square[k] = colour;
      SDL_Rect r = squareRect(i);
      SDL_UpdateTexture(tex, &r, square, SIDE * 4);
      SDL_RenderCopy(ren, tex, &r, &r);
      next[i] += PERIOD_MS;
      changed = 1;
    }
    if (changed) SDL_RenderPresent(ren);
  }
done:
  SDL_DestroyTexture(tex);
  SDL_DestroyRenderer(ren);
  SDL_DestroyWindow(win);
  SDL_Quit();
  return 0;
}
