// How long a window keeps its user waiting, as a window manager sees it: sends the window a _NET_WM_PING every
// INTERVAL ms for SECONDS, and times each answer (a client answers by sending the message back to the root window,
// where this program listens). Prints one line:
//
//   longest_unanswered_ms=12.3 pings=100 answers=100
//
// where the longest unanswered interval is the longest time a ping waited for its answer (a ping still unanswered
// at the end counts until the end). With -v it prints each ping's delay to stderr as well.
//
//   window_pings [-v] [--seconds S] [--interval MS] (--id WINDOW | --pid PID | --name TITLE)
//
// The window is looked for for up to 10 s. Exit status: 0 when the run ended with the window still there, 1 when
// the window vanished (the line is printed all the same), 2 when the window was never found or on bad arguments.
#define _DEFAULT_SOURCE
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static double nowMs(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// A request about a window that is gone fails with BadWindow; by default Xlib would end the program.
static int g_badWindow = 0;
static int onXError(Display* dpy, XErrorEvent* e) {
  (void)dpy;
  if (e->error_code == BadWindow) g_badWindow = 1;
  return 0;
}

static long windowPid(Display* dpy, Window w, Atom netWmPid) {
  Atom type;
  int format;
  unsigned long n, after;
  unsigned char* data = NULL;
  long pid = -1;
  if (XGetWindowProperty(dpy, w, netWmPid, 0, 1, False, XA_CARDINAL, &type, &format, &n, &after, &data) == Success &&
      data && n == 1 && format == 32) {
    pid = *(long*)data;
  }
  if (data) XFree(data);
  return pid;
}

// The first window under `w`, depth first, whose title is `name` or whose _NET_WM_PID is `pid`.
static Window findWindow(Display* dpy, Window w, const char* name, long pid, Atom netWmPid) {
  char* title = NULL;
  int match = 0;
  if (name && XFetchName(dpy, w, &title) && title) match = strcmp(title, name) == 0;
  if (title) XFree(title);
  if (pid > 0) match = windowPid(dpy, w, netWmPid) == pid;
  if (match) return w;
  Window rootOut, parent, *children = NULL;
  unsigned n = 0;
  Window found = None;
  if (XQueryTree(dpy, w, &rootOut, &parent, &children, &n)) {
    for (unsigned k = 0; k < n && found == None; ++k) found = findWindow(dpy, children[k], name, pid, netWmPid);
    if (children) XFree(children);
  }
  return found;
}

int main(int argc, char** argv) {
  double seconds = 10, intervalMs = 100;
  const char* name = NULL;
  long pid = 0;
  Window target = None;
  int verbose = 0;
  for (int k = 1; k < argc; ++k) {
    const int more = k + 1 < argc;
    if (strcmp(argv[k], "-v") == 0) {
      verbose = 1;
    } else if (more && strcmp(argv[k], "--seconds") == 0) {
      seconds = atof(argv[++k]);
    } else if (more && strcmp(argv[k], "--interval") == 0) {
      intervalMs = atof(argv[++k]);
    } else if (more && strcmp(argv[k], "--id") == 0) {
      target = (Window)strtoul(argv[++k], NULL, 0);
    } else if (more && strcmp(argv[k], "--pid") == 0) {
      pid = atol(argv[++k]);
    } else if (more && strcmp(argv[k], "--name") == 0) {
      name = argv[++k];
    } else {
      target = None, name = NULL, pid = 0;
      break;
    }
  }
  if ((target == None && !name && pid <= 0) || seconds <= 0 || intervalMs <= 0) {
    fprintf(stderr, "usage: %s [-v] [--seconds S] [--interval MS] (--id WINDOW | --pid PID | --name TITLE)\n", argv[0]);
    return 2;
  }
  Display* dpy = XOpenDisplay(NULL);
  if (!dpy) {
    fprintf(stderr, "window_pings: no display\n");
    return 2;
  }
  XSetErrorHandler(onXError);
  const Window root = DefaultRootWindow(dpy);
  const Atom protocols = XInternAtom(dpy, "WM_PROTOCOLS", False);
  const Atom ping = XInternAtom(dpy, "_NET_WM_PING", False);
  for (int tries = 0; target == None && tries < 100; ++tries) {
    target = findWindow(dpy, root, name, pid, XInternAtom(dpy, "_NET_WM_PID", False));
    if (target == None) usleep(100000);
  }
  if (target == None) {
    fprintf(stderr, "window_pings: no such window\n");
    return 2;
  }
  // Answers come to the root window; the window's own end comes as its DestroyNotify.
  XSelectInput(dpy, root, SubstructureNotifyMask);
  XSelectInput(dpy, target, StructureNotifyMask);
  XSync(dpy, False);

  const int total = (int)(seconds * 1000 / intervalMs);
  double* sent = calloc((size_t)total + 1, sizeof(double));
  double* delay = calloc((size_t)total + 1, sizeof(double));
  if (!sent || !delay) return 2;
  int pings = 0, answers = 0, gone = g_badWindow;
  const double start = nowMs(), end = start + seconds * 1000;
  while (!gone) {
    double t = nowMs();
    if (t >= end) break;
    if (pings < total && t >= start + pings * intervalMs) {
      // The ping's number goes in its timestamp; the client sends the whole message back as it came.
      XEvent ev;
      memset(&ev, 0, sizeof ev);
      ev.xclient.type = ClientMessage;
      ev.xclient.window = target;
      ev.xclient.message_type = protocols;
      ev.xclient.format = 32;
      ev.xclient.data.l[0] = (long)ping;
      ev.xclient.data.l[1] = pings + 1;
      ev.xclient.data.l[2] = (long)target;
      sent[pings++] = t;
      XSendEvent(dpy, target, False, NoEventMask, &ev);
      XFlush(dpy);
    }
    while (XPending(dpy)) {
      XEvent ev;
      XNextEvent(dpy, &ev);
      if (ev.type == DestroyNotify && ev.xdestroywindow.window == target) gone = 1;
      if (ev.type == ClientMessage && ev.xclient.message_type == protocols && (Atom)ev.xclient.data.l[0] == ping &&
          (Window)ev.xclient.data.l[2] == target) {
        const long k = ev.xclient.data.l[1] - 1;
        if (k >= 0 && k < pings && delay[k] == 0) {
          delay[k] = nowMs() - sent[k];
          ++answers;
          if (verbose) fprintf(stderr, "ping %ld answered after %.1f ms\n", k + 1, delay[k]);
        }
      }
    }
    gone = gone || g_badWindow;
    const double next = pings < total ? start + pings * intervalMs : end;
    int waitMs = (int)(next - nowMs()) + 1;
    struct pollfd pfd = {ConnectionNumber(dpy), POLLIN, 0};
    if (waitMs > 0) poll(&pfd, 1, waitMs);
  }
  const double stop = nowMs();
  double longest = 0;
  for (int k = 0; k < pings; ++k) {
    const double d = delay[k] > 0 ? delay[k] : stop - sent[k];
    if (d > longest) longest = d;
  }
  printf("longest_unanswered_ms=%.1f pings=%d answers=%d\n", longest, pings, answers);
  if (gone) fprintf(stderr, "window_pings: the window vanished\n");
  XCloseDisplay(dpy);
  return gone ? 1 : 0;
}
