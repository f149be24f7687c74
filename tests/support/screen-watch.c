/* Watches what the largest top-level window shows, for start-up tests and
 * benchmarks: polls the centre of that window (40% x 50% of it, the same
 * crop a side-by-side start-up comparison judges) every 10 ms and prints one
 * line for the window's first appearance and one for every picture that
 * differs from the previous one:
 *
 *   window <epoch ms> <width> <height>
 *   frame <epoch ms> <luma std> <dark pixels> <white pixels> <hash>
 *
 * Dark pixels have a luma below 140 (text, buttons); white ones 250 or more
 * (a blank page; the paper background is darker). Runs for SECONDS, or until
 * it is sent SIGTERM.
 *
 *   screen-watch SECONDS
 */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

static volatile sig_atomic_t stop_now = 0;

static void on_term(int sig) {
  (void)sig;
  stop_now = 1;
}

static double now_ms(void) {
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

/* Square root by Newton's method (keeps the helper free of libm). */
static double root_of(double v) {
  if (v <= 0) return 0;
  double r = v > 1 ? v : 1;
  for (int i = 0; i < 60; i++) r = 0.5 * (r + v / r);
  return r;
}

static int ignore_errors(Display *d, XErrorEvent *e) {
  (void)d;
  (void)e;
  return 0;  /* windows come and go while we poll */
}

/* The largest viewable client window; its root-relative rectangle. */
static int largest_window(Display *d, Window root, int *x, int *y, int *w, int *h) {
  Atom list = XInternAtom(d, "_NET_CLIENT_LIST", False);
  Atom type;
  int format;
  unsigned long count = 0, after = 0;
  unsigned char *data = NULL;
  if (XGetWindowProperty(d, root, list, 0, 1024, False, XA_WINDOW, &type, &format, &count, &after, &data) != Success ||
      !data)
    return 0;
  long best = 0;
  Window *wins = (Window *)data;
  for (unsigned long i = 0; i < count; i++) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, wins[i], &a) || a.map_state != IsViewable) continue;
    if ((long)a.width * a.height <= best) continue;
    Window child;
    int rx, ry;
    if (!XTranslateCoordinates(d, wins[i], root, 0, 0, &rx, &ry, &child)) continue;
    best = (long)a.width * a.height;
    *x = rx, *y = ry, *w = a.width, *h = a.height;
  }
  XFree(data);
  return best > 0;
}

int main(int argc, char **argv) {
  double seconds = argc > 1 ? atof(argv[1]) : 30;
  Display *d = XOpenDisplay(NULL);
  if (!d) {
    fprintf(stderr, "screen-watch: cannot open the display\n");
    return 2;
  }
  XSetErrorHandler(ignore_errors);
  signal(SIGTERM, on_term);
  signal(SIGINT, on_term);
  Window root = DefaultRootWindow(d);
  int sw = DisplayWidth(d, DefaultScreen(d)), sh = DisplayHeight(d, DefaultScreen(d));
  double end = now_ms() + seconds * 1000;
  int seen = 0;
  uint64_t last_hash = 0;
  while (!stop_now && now_ms() < end) {
    double tick = now_ms();
    int x, y, w, h;
    if (largest_window(d, root, &x, &y, &w, &h)) {
      if (!seen) {
        seen = 1;
        printf("window %.1f %d %d\n", tick, w, h);
      }
      int cx = x + w * 30 / 100, cy = y + h * 25 / 100, cw = w * 40 / 100, ch = h * 50 / 100;
      if (cx < 0) cx = 0;
      if (cy < 0) cy = 0;
      if (cx + cw > sw) cw = sw - cx;
      if (cy + ch > sh) ch = sh - cy;
      XImage *img = cw > 1 && ch > 1 ? XGetImage(d, root, cx, cy, cw, ch, AllPlanes, ZPixmap) : NULL;
      if (img) {
        double at = now_ms();
        uint64_t hash = 1469598103934665603ULL;
        double sum = 0, sum2 = 0;
        long dark = 0, white = 0;
        for (int j = 0; j < ch; j++) {
          for (int i = 0; i < cw; i++) {
            unsigned long p = XGetPixel(img, i, j);
            double luma = 0.299 * ((p >> 16) & 255) + 0.587 * ((p >> 8) & 255) + 0.114 * (p & 255);
            sum += luma;
            sum2 += luma * luma;
            if (luma < 140) dark++;
            if (luma >= 250) white++;
            hash = (hash ^ (p & 0xffffff)) * 1099511628211ULL;
          }
        }
        XDestroyImage(img);
        if (hash != last_hash) {
          double n = (double)cw * ch, mean = sum / n;
          double var = sum2 / n - mean * mean;
          printf("frame %.1f %.2f %ld %ld %016llx\n", at, root_of(var), dark, white,
                 (unsigned long long)hash);
          last_hash = hash;
        }
      }
    }
    fflush(stdout);
    double rest = tick + 10 - now_ms();
    if (rest > 0) usleep((useconds_t)(rest * 1000));
  }
  XCloseDisplay(d);
  return 0;
}
