#include "text/pipedtext.h"

#include "text/textdecoding.h"

#include <QByteArray>

#include <cerrno>
#include <cstring>
#include <new>
#include <poll.h>
#include <unistd.h>

namespace {

// How long one wait for bytes lasts before the cancel is looked at again.
constexpr int kWaitMs = 50;
constexpr qsizetype kReadBytes = qsizetype(1) << 16;

LoadResult cannotRead(int error)
{
    return LoadResult::failed(QStringLiteral("Cannot read the standard input: %1.")
                                  .arg(QString::fromLocal8Bit(std::strerror(error))));
}

} // namespace

LoadResult readPipedText(int fd, const CancelFlag &cancel, const ForEach &forEach, qsizetype limit)
{
    try {
        QByteArray bytes;
        for (;;) {
            if (cancel.load(std::memory_order_relaxed))
                return LoadResult::cancelled();
            pollfd wanted { fd, POLLIN, 0 };
            const int ready = ::poll(&wanted, 1, kWaitMs);
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready < 0)
                return cannotRead(errno);
            if (ready == 0)
                continue;
            if (wanted.revents & POLLNVAL)
                return cannotRead(EBADF);
            // One byte past the limit tells a text that goes on past it from one that ends there.
            const qsizetype room = std::min(kReadBytes, limit + 1 - bytes.size());
            const qsizetype had = bytes.size();
            bytes.resize(had + room);
            // Whatever poll saw (bytes, the writer gone, an error): a read now does not block.
            const ssize_t got = ::read(fd, bytes.data() + had, std::size_t(room));
            if (got < 0) {
                bytes.resize(had);
                if (errno == EINTR || errno == EAGAIN)
                    continue;
                return cannotRead(errno);
            }
            bytes.resize(had + got);
            if (got == 0)
                break;
            if (bytes.size() > limit)
                return LoadResult::failed(
                    QStringLiteral("Cannot load the standard input's text: it tells no size and "
                                   "goes on past %1 MB, the most read of such a text.")
                        .arg(limit >> 20));
        }
        TextDecoder decoder;
        QString text(bytes.size(), Qt::Uninitialized);
        text.truncate(decoder.decode(bytes, true, text.data(), forEach));
        return LoadResult::loaded(std::move(text));
    } catch (const std::bad_alloc &) {
        return LoadResult::failed(QStringLiteral("Cannot load the standard input's text: there is "
                                                 "not enough memory for a text this large."));
    }
}
