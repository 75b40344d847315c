/*
 * Reads the clipboard for a paste without letting a program that holds it and stays silent stall
 * the window through Qt's longer wait. On X11, a connection made for this one question first asks
 * the owner for its list of targets. The outcome decides whether Qt is asked at all: no owner
 * gives an empty result, a silent one gives NoAnswer, and the other two outcomes go on to Qt's
 * mimeData. A question that could not be put therefore falls back to Qt's own waiting.
 */
#include "opening/qtclipboard.h"

#include "opening/filedrops.h"

#include <QClipboard>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QMimeData>

#ifdef READING_AIDS_X11_CLIPBOARD
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <poll.h>
#include <xcb/xcb.h>
#endif

namespace {

enum class Owner {
    None, // nobody holds the clipboard
    Answers,
    Silent, // holds it and did not answer in time
    Unknown, // could not be asked
};

#ifdef READING_AIDS_X11_CLIPBOARD

// xcb hands over replies and events as malloc'ed memory that the caller must free.
template<typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

// A round trip to the server. The 0 lets it create a missing atom, so XCB_ATOM_NONE here means
// that the request failed.
xcb_atom_t atomOf(xcb_connection_t *x, const char *name)
{
    const Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(
            x, xcb_intern_atom(x, 0, std::uint16_t(std::strlen(name)), name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Asks the owner of the clipboard which kinds of data it holds, as any program that pastes
// does, and waits for the answer until `deadline`. The answer itself is left to Qt.
Owner askOwner(QDeadlineTimer deadline)
{
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(
        xcb_connect(nullptr, nullptr), &xcb_disconnect);
    xcb_connection_t *x = connection.get();
    if (xcb_connection_has_error(x))
        return Owner::Unknown;
    const xcb_atom_t clipboard = atomOf(x, "CLIPBOARD");
    const xcb_atom_t targets = atomOf(x, "TARGETS");
    const xcb_atom_t into = atomOf(x, "READING_AIDS_CLIPBOARD_TARGETS");
    if (clipboard == XCB_ATOM_NONE || targets == XCB_ATOM_NONE || into == XCB_ATOM_NONE)
        return Owner::Unknown;
    const Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(x, xcb_get_selection_owner(x, clipboard), nullptr),
        &std::free);
    if (!owner)
        return Owner::Unknown;
    if (owner->owner == XCB_WINDOW_NONE)
        return Owner::None;

    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    const xcb_window_t window = xcb_generate_id(x);
    xcb_create_window(x, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
        XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_convert_selection(x, window, clipboard, targets, into, XCB_CURRENT_TIME);
    // Requests are buffered: unsent, this one would leave the poll below waiting for nothing.
    xcb_flush(x);
    pollfd answer { xcb_get_file_descriptor(x), POLLIN, 0 };
    for (;;) {
        // Emptied before each poll, since xcb may already have read the notice off the socket, and
        // poll would not wake for it.
        while (const Reply<xcb_generic_event_t> event { xcb_poll_for_event(x), &std::free }) {
            // The top bit marks an event sent by another client, as this notice is. A refusal
            // counts as an answer too.
            if ((event->response_type & 0x7f) == XCB_SELECTION_NOTIFY)
                return Owner::Answers;
        }
        if (xcb_connection_has_error(x))
            return Owner::Unknown;
        const qint64 left = deadline.remainingTime();
        if (left == 0)
            return Owner::Silent;
        if (::poll(&answer, 1, int(left)) < 0 && errno != EINTR)
            return Owner::Unknown;
    }
}

#endif

Owner clipboardOwner()
{
    // Asked from outside, our own clipboard could answer only through the event loop that this
    // thread would be holding up.
    if (QGuiApplication::clipboard()->ownsClipboard())
        return Owner::Answers;
#ifdef READING_AIDS_X11_CLIPBOARD
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return askOwner(QDeadlineTimer(QtClipboard::ANSWER_MS));
#endif
    return Owner::Unknown;
}

} // namespace

OfferedText QtClipboard::text()
{
    switch (clipboardOwner()) {
    case Owner::None:
        return {};
    case Owner::Silent:
        return { OfferedText::Kind::NoAnswer, {}, {}, {} };
    case Owner::Answers:
    case Owner::Unknown:
        break;
    }
    return offeredIn(QGuiApplication::clipboard()->mimeData());
}
