// Another program on the X server that does to the clipboard what no well-behaved one does, for
// the tests of reading it:
//   clipboardholder silent   takes the clipboard and never answers a program that asks for it,
//                            until its standard input ends
//   clipboardholder nobody   leaves the clipboard with no owner at all
// It says "ready" on standard output once the clipboard is as it should be.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

xcb_atom_t clipboardAtom(xcb_connection_t *x)
{
    const char name[] = "CLIPBOARD";
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, sizeof name - 1, name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

xcb_window_t ownerOf(xcb_connection_t *x, xcb_atom_t selection)
{
    const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> reply(
        xcb_get_selection_owner_reply(x, xcb_get_selection_owner(x, selection), nullptr),
        &std::free);
    return reply ? reply->owner : xcb_window_t(XCB_WINDOW_NONE);
}

} // namespace

int main(int argc, char *argv[])
{
    const bool silent = argc == 2 && std::strcmp(argv[1], "silent") == 0;
    if (!silent && !(argc == 2 && std::strcmp(argv[1], "nobody") == 0)) {
        std::fputs("usage: clipboardholder silent|nobody\n", stderr);
        return 2;
    }
    xcb_connection_t *x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x))
        return 1;
    const xcb_atom_t clipboard = clipboardAtom(x);
    xcb_window_t window = XCB_WINDOW_NONE;
    if (silent) {
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
        window = xcb_generate_id(x);
        xcb_create_window(x, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
            XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    }
    xcb_set_selection_owner(x, window, clipboard, XCB_CURRENT_TIME);
    if (ownerOf(x, clipboard) != window)
        return 1;
    std::puts("ready");
    std::fflush(stdout);
    if (!silent)
        return 0;
    // Requests for the clipboard come as events, which are never read.
    char byte;
    while (::read(STDIN_FILENO, &byte, 1) > 0) { }
    xcb_disconnect(x);
    return 0;
}
