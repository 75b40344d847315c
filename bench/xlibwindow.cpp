// The floor under every toolkit: a plain Xlib window asking the window manager to maximize it,
// which fills itself on its first exposure at that size and reports it as the programs do
// (first-frame, CLOCK_MONOTONIC nanoseconds), then quits.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <cstdio>
#include <ctime>

int main()
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return 2;
    const int screen = DefaultScreen(display);
    const int screenWidth = DisplayWidth(display, screen);
    const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 624, 418,
        0, BlackPixel(display, screen), WhitePixel(display, screen));
    Atom state = XInternAtom(display, "_NET_WM_STATE", False);
    Atom maximized[2] = { XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False),
        XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False) };
    XChangeProperty(display, window, state, XA_ATOM, 32, PropModeReplace,
        reinterpret_cast<unsigned char *>(maximized), 2);
    XStoreName(display, window, "Xlib window");
    XSelectInput(display, window, ExposureMask | StructureNotifyMask);
    XMapWindow(display, window);
    const GC gc = XCreateGC(display, window, 0, nullptr);
    int width = 0;
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == ConfigureNotify)
            width = event.xconfigure.width;
        if (event.type != Expose || event.xexpose.count != 0 || width < screenWidth)
            continue;
        XSetForeground(display, gc, 0x8080FF);
        XFillRectangle(display, window, gc, 0, 0, unsigned(width), 2000);
        XSetForeground(display, gc, BlackPixel(display, screen));
        XDrawString(display, window, gc, 20, 40, "Xlib window", 11);
        XSync(display, False);
        timespec now {};
        clock_gettime(CLOCK_MONOTONIC, &now);
        std::printf(
            "first-frame %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
        break;
    }
    XCloseDisplay(display);
    return 0;
}
