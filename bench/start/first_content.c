// Start-up as an outside observer sees it: forks, execs a command on the current X display, and grabs the root
// window until any pixel of it is not black. Prints the milliseconds from the fork to that grab, then ends the
// command (SIGTERM, and SIGKILL if it lingers).
//
//   start_first_content [--timeout SECONDS] COMMAND [ARGS...]
//
// The screen must start black (Xvfb -br). The exit status is 0 once content was seen, 1 on a timeout.
#define _DEFAULT_SOURCE
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double nowMs(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// True when any pixel of the image has a colour other than black.
static int anyContent(XImage* img) {
  for (int y = 0; y < img->height; ++y) {
    for (int x = 0; x < img->width; ++x) {
      if ((XGetPixel(img, x, y) & 0xFFFFFFul) != 0) return 1;
    }
  }
  return 0;
}

static void stopChild(pid_t pid) {
  kill(pid, SIGTERM);
  for (int i = 0; i < 300; ++i) {
    if (waitpid(pid, NULL, WNOHANG) == pid) return;
    usleep(10000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, NULL, 0);
}

int main(int argc, char** argv) {
  double timeoutMs = 10000;
  int first = 1;
  if (argc > 2 && strcmp(argv[1], "--timeout") == 0) {
    timeoutMs = atof(argv[2]) * 1000;
    first = 3;
  }
  if (first >= argc) {
    fprintf(stderr, "usage: %s [--timeout SECONDS] COMMAND [ARGS...]\n", argv[0]);
    return 2;
  }
  Display* dpy = XOpenDisplay(NULL);
  if (!dpy) {
    fprintf(stderr, "start_first_content: no display\n");
    return 2;
  }
  const Window root = DefaultRootWindow(dpy);
  XWindowAttributes attrs;
  XGetWindowAttributes(dpy, root, &attrs);

  XImage* img = XGetImage(dpy, root, 0, 0, (unsigned)attrs.width, (unsigned)attrs.height, AllPlanes, ZPixmap);
  if (!img || anyContent(img)) {
    fprintf(stderr, "start_first_content: the screen is not black to begin with (run Xvfb with -br)\n");
    return 2;
  }
  XDestroyImage(img);

  const double start = nowMs();
  const pid_t pid = fork();
  if (pid < 0) return 2;
  if (pid == 0) {
    execvp(argv[first], argv + first);
    _exit(127);
  }
  int seen = 0;
  double at = 0;
  while (nowMs() - start < timeoutMs) {
    img = XGetImage(dpy, root, 0, 0, (unsigned)attrs.width, (unsigned)attrs.height, AllPlanes, ZPixmap);
    at = nowMs();
    if (img) {
      seen = anyContent(img);
      XDestroyImage(img);
    }
    if (seen) break;
    if (waitpid(pid, NULL, WNOHANG) == pid) {
      fprintf(stderr, "start_first_content: the command ended before showing anything\n");
      return 1;
    }
    usleep(500);
  }
  stopChild(pid);
  XCloseDisplay(dpy);
  if (!seen) {
    fprintf(stderr, "start_first_content: nothing within %.0f ms\n", timeoutMs);
    return 1;
  }
  printf("%.1f\n", at - start);
  return 0;
}
