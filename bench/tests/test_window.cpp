// A stand-in program for the launcher's tests: maps a 300×300 window, then
// optionally leaves a daemon behind (its pid written to a file) and prints a
// line, and waits to be stopped.
//   bench-test-window [--orphan PIDFILE] [--say TEXT]
#include <X11/Xlib.h>

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    std::string orphanFile, say;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--orphan")) orphanFile = argv[i + 1];
        else if (!std::strcmp(argv[i], "--say")) say = argv[i + 1];
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 3;
    Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 300, 300, 0, 0,
                                        WhitePixel(display, DefaultScreen(display)));
    XSelectInput(display, window, StructureNotifyMask);
    XMapWindow(display, window);
    for (XEvent event; XNextEvent(display, &event), event.type != MapNotify;) {}

    if (!orphanFile.empty()) {
        pid_t middle = fork();
        if (middle == 0) {
            pid_t daemon = fork();
            if (daemon == 0) {
                for (;;) pause();
            }
            if (FILE* out = std::fopen(orphanFile.c_str(), "w")) {
                std::fprintf(out, "%d\n", daemon);
                std::fclose(out);
            }
            _exit(0);
        }
    }
    if (!say.empty()) {
        std::printf("%s\n", say.c_str());
        std::fflush(stdout);
    }
    for (;;) pause();
}
