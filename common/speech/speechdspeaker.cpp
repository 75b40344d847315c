#include "speechdspeaker.h"

#include "speechmarkup.h"

#include <QCoreApplication>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <libspeechd.h>
#include <mutex>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr char kMissing[]
    = "Reading aloud needs the desktop's speech service, which is not installed. Install the "
      "package speech-dispatcher, then try again.";
constexpr char kBroken[]
    = "The desktop's speech service, speech-dispatcher, cannot speak. Check that the packages "
      "speech-dispatcher and speech-dispatcher-espeak-ng are installed and that sound works, "
      "then try again.";
constexpr char kSilent[]
    = "The voice stopped answering, so reading aloud is off. Check that speech-dispatcher runs "
      "and has a sound output, then try again.";
constexpr char kGone[]
    = "The desktop's speech service, speech-dispatcher, has ended, so reading aloud is off. "
      "Turn reading aloud on again to start it afresh.";

qint64 nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

QString withDetail(const char *message, const QString &detail)
{
    return detail.isEmpty()
        ? QString::fromUtf8(message)
        : QString::fromUtf8(message) + QStringLiteral(" (") + detail.trimmed() + QLatin1Char(')');
}

} // namespace

// What the speaker, its thread and libspeechd's callbacks share. The speaker may let go of it at
// any time; the thread keeps it until it ends, which for a service that never answers is never.
struct SpeechdSpeaker::Session
{
    using Command = std::function<void(Session &)>;

    explicit Session(SpeechdSpeaker *speaker, int id) : receiver(speaker), id(id) { }
    // The duplicate of the socket is closed only when nobody can shut it down any more: its
    // number could by then belong to another file.
    ~Session()
    {
        if (const int fd = socket.load(); fd >= 0)
            ::close(fd);
    }

    // Hands `f` to the speaker on its thread, unless it has let go.
    void post(std::function<void(SpeechdSpeaker &)> f)
    {
        const std::lock_guard guard(lock);
        if (!receiver)
            return;
        SpeechdSpeaker *to = receiver;
        QMetaObject::invokeMethod(
            to, [to, f = std::move(f)] { f(*to); }, Qt::QueuedConnection);
    }
    // Hands what the service told of message `message` to the speaker.
    void tell(size_t message, int kind, int mark)
    {
        post([session = id, message, kind, mark](SpeechdSpeaker &speaker) {
            speaker.onEvent(session, int(message), Event(kind), mark);
        });
    }
    // Tells the speaker that the service failed, for `why`.
    void fail(const QString &why)
    {
        post([session = id, why](SpeechdSpeaker &speaker) { speaker.onFailed(session, why); });
    }
    // No further command is run; the thread ends.
    void end()
    {
        const std::lock_guard guard(lock);
        over = true;
    }
    void push(Command command)
    {
        {
            const std::lock_guard guard(lock);
            commands.push_back(std::move(command));
        }
        wake.notify_one();
    }
    // Runs one call of libspeechd, marked as waiting for the service meanwhile.
    template<typename F> auto waiting(int limitMs, F f)
    {
        busyLimitMs.store(limitMs);
        busySince.store(nowMs());
        auto result = f();
        busySince.store(0);
        return result;
    }
    void run();

    std::mutex lock;
    std::condition_variable wake;
    std::deque<Command> commands; // guarded by lock
    bool over = false; // guarded by lock: no further command is run
    SpeechdSpeaker *receiver; // guarded by lock
    const int id;
    std::atomic<qint64> busySince { 0 }; // steady ms when the call under way began; 0 for none
    std::atomic<int> busyLimitMs { 0 };
    std::atomic<int> socket { -1 }; // a duplicate of the connection's, kept open to shut it
    std::atomic<size_t> clientId { 0 }; // the service's number for this connection
    SPDConnection *connection = nullptr; // the thread's alone
};

namespace {

// The session libspeechd's callbacks go to: they carry no pointer of their own. Never destroyed,
// so that a callback at the process's exit still finds it.
struct LiveSession
{
    std::mutex lock;
    std::weak_ptr<SpeechdSpeaker::Session> session;
};

LiveSession &live()
{
    static auto *session = new LiveSession;
    return *session;
}

void tellLive(size_t messageId, size_t clientId, int kind, const char *mark)
{
    // spd_close() cancels this thread: not while it holds a lock.
    int state = 0;
    pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &state);
    std::shared_ptr<SpeechdSpeaker::Session> session;
    {
        const std::lock_guard guard(live().lock);
        session = live().session.lock();
    }
    if (session && session->clientId.load() == clientId) {
        bool ok = true;
        const int markNumber = mark ? QByteArray(mark).toInt(&ok) : -1;
        if (ok)
            session->tell(messageId, kind, markNumber);
    }
    session.reset();
    pthread_setcancelstate(state, nullptr);
}

void onBegin(size_t message, size_t client, SPDNotificationType)
{
    tellLive(message, client, 0, nullptr);
}
void onEnd(size_t message, size_t client, SPDNotificationType)
{
    tellLive(message, client, 1, nullptr);
}
void onCancel(size_t message, size_t client, SPDNotificationType)
{
    tellLive(message, client, 2, nullptr);
}
void onMark(size_t message, size_t client, SPDNotificationType, char *mark)
{
    tellLive(message, client, 3, mark);
}

} // namespace

void SpeechdSpeaker::Session::run()
{
    // A write to a service that has gone fails with EPIPE here rather than ending the process.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    for (;;) {
        Command command;
        {
            std::unique_lock guard(lock);
            wake.wait(guard, [this] { return over || !commands.empty(); });
            if (over)
                break;
            command = std::move(commands.front());
            commands.pop_front();
        }
        command(*this);
    }
    if (connection) {
        // Its socket is shut down or the service answered: closing returns at once.
        spd_close(connection);
        connection = nullptr;
    }
}

SpeechdSpeaker::SpeechdSpeaker(QObject *parent, QLocale locale)
    : QObject(parent), m_locale(std::move(locale)), m_watch(new QTimer(this))
{
    m_watch->setInterval(100);
    connect(m_watch, &QTimer::timeout, this, &SpeechdSpeaker::watch);
}

SpeechdSpeaker::~SpeechdSpeaker()
{
    if (!m_session)
        return;
    // Whatever is still being said ends with the window; the thread closes the connection, or,
    // should the service not answer, stays behind with it.
    stop();
    m_session->push([](Session &s) { s.end(); });
    {
        const std::lock_guard guard(m_session->lock);
        m_session->receiver = nullptr;
    }
    const std::lock_guard guard(live().lock);
    if (live().session.lock() == m_session)
        live().session.reset();
}

void SpeechdSpeaker::setListener(Listener listener)
{
    m_listener = std::move(listener);
}

void SpeechdSpeaker::prepare()
{
    connectIfNeeded();
}

void SpeechdSpeaker::connectIfNeeded()
{
    if (m_session)
        return;
    m_marksSeen = false;
    m_session = std::make_shared<Session>(this, ++m_sessionId);
    {
        const std::lock_guard guard(live().lock);
        live().session = m_session;
    }
    std::thread([session = m_session] { session->run(); }).detach();

    const QByteArray client = QCoreApplication::applicationName().toUtf8();
    // The voice of the reader's language, chosen by the service; the C locale names none.
    QByteArray language;
    if (m_locale.language() != QLocale::C && m_locale.language() != QLocale::AnyLanguage)
        language = QLocale::languageToCode(m_locale.language(), QLocale::ISO639Part1).toUtf8();
    const int rate = qRound(m_rate * 100);
    m_session->push([client, language, rate](Session &s) {
        char *error = nullptr;
        SPDConnection *c = s.waiting(START_LIMIT_MS, [&] {
            return spd_open2(client.isEmpty() ? "reading-aids" : client.constData(), "voice",
                nullptr, SPD_MODE_THREADED, nullptr, 1, &error);
        });
        if (!c) {
            const QString detail = error ? QString::fromUtf8(error) : QString();
            free(error);
            // libspeechd tells that it could not run the service's program by "Spawn error".
            const QString why = detail.contains(QLatin1String("Spawn error"))
                ? QString::fromUtf8(kMissing)
                : withDetail(kBroken, detail);
            s.fail(why);
            s.end();
            return;
        }
        s.connection = c;
        s.socket.store(::dup(c->socket));
        c->callback_begin = onBegin;
        c->callback_end = onEnd;
        c->callback_cancel = onCancel;
        c->callback_im = onMark;
        const auto call = [&s](auto f) {
            return s.waiting(REPLY_LIMIT_MS, f) == 0;
        };
        const int client = s.waiting(REPLY_LIMIT_MS, [c] { return spd_get_client_id(c); });
        s.clientId.store(size_t(client));
        const bool ok = client > 0 && call([c] { return spd_set_notification_on(c, SPD_BEGIN); })
            && call([c] { return spd_set_notification_on(c, SPD_END); })
            && call([c] { return spd_set_notification_on(c, SPD_CANCEL); })
            && call([c] { return spd_set_notification_on(c, SPD_INDEX_MARKS); })
            && call([c] { return spd_set_data_mode(c, SPD_DATA_SSML); })
            && (language.isEmpty()
                || call([c, &language] { return spd_set_language(c, language.constData()); }))
            && call([c, rate] { return spd_set_voice_rate(c, rate); });
        if (!ok) {
            s.fail(QString::fromUtf8(kGone));
            s.end();
        }
    });
    m_watch->start();
}

void SpeechdSpeaker::say(const QStringList &pieces)
{
    stop();
    for (const QString &piece : pieces) {
        if (!piece.trimmed().isEmpty())
            m_pieces.append(piece);
    }
    if (m_pieces.isEmpty()) {
        if (m_listener.spoken)
            m_listener.spoken();
        return;
    }
    m_speaking = true;
    connectIfNeeded();
    sayPiece(0);
}

void SpeechdSpeaker::sayPiece(qsizetype index)
{
    m_piece = index;
    m_message = -1;
    m_early.clear();
    // Until the service has the piece, it is late only by the limit of its reply.
    m_deadline = 0;
    const QByteArray ssml = markedSpeech(m_pieces.at(index)).toUtf8();
    const int serial = m_serial;
    m_session->push([ssml, serial, index](Session &s) {
        if (!s.connection)
            return;
        const int message = s.waiting(
            REPLY_LIMIT_MS, [&] { return spd_say(s.connection, SPD_TEXT, ssml.constData()); });
        if (message < 0) {
            s.fail(QString::fromUtf8(kGone));
            return;
        }
        const int id = s.id;
        s.post([id, serial, index, message](
                   SpeechdSpeaker &speaker) { speaker.onQueued(id, serial, index, message); });
    });
    m_watch->start();
}

void SpeechdSpeaker::stop()
{
    ++m_serial;
    m_pieces.clear();
    m_early.clear();
    m_message = -1;
    m_deadline = 0;
    if (!m_speaking)
        return;
    m_speaking = false;
    if (m_session) {
        // Everything this connection gave the service, said or waiting.
        m_session->push([](Session &s) {
            if (s.connection)
                s.waiting(REPLY_LIMIT_MS, [&s] { return spd_cancel(s.connection); });
        });
    }
}

void SpeechdSpeaker::setRate(double rate)
{
    m_rate = qBound(-1.0, rate, 1.0);
    if (!m_session)
        return;
    const int value = qRound(m_rate * 100);
    m_session->push([value](Session &s) {
        if (s.connection)
            s.waiting(REPLY_LIMIT_MS, [&] { return spd_set_voice_rate(s.connection, value); });
    });
}

void SpeechdSpeaker::onQueued(int session, int serial, qsizetype piece, int message)
{
    if (session != m_sessionId || serial != m_serial || !m_speaking || piece != m_piece)
        return;
    m_message = message;
    expectNext(0);
    const QList<Early> early = std::exchange(m_early, {});
    for (const Early &e : early) {
        if (e.message == message)
            onEvent(session, e.message, e.event, e.mark);
    }
}

void SpeechdSpeaker::onEvent(int session, int message, Event event, int mark)
{
    if (session != m_sessionId || !m_speaking)
        return;
    if (m_message < 0) {
        // The service may tell of a piece before its reply with the piece's number is read.
        if (m_early.size() < 1000)
            m_early.append({ message, event, mark });
        return;
    }
    if (message != m_message)
        return;
    switch (event) {
    case Event::Begin:
        expectNext(0);
        break;
    case Event::Mark:
        m_marksSeen = true;
        expectNext(mark);
        if (m_listener.reached)
            m_listener.reached(int(m_piece), mark);
        break;
    case Event::End:
    case Event::Cancel:
        // A piece another client's words put aside ends as one said.
        if (m_piece + 1 < m_pieces.size()) {
            sayPiece(m_piece + 1);
            break;
        }
        m_speaking = false;
        m_pieces.clear();
        m_deadline = 0;
        if (m_listener.spoken)
            m_listener.spoken();
        break;
    }
}

void SpeechdSpeaker::expectNext(qsizetype word)
{
    // A voice that tells its words tells the next when this one is said; one that does not, the
    // end when the rest of the piece is.
    const QString &piece = m_pieces.at(m_piece);
    const QString before = m_marksSeen ? wordsOf(piece, word, 1) : wordsOf(piece, word);
    m_deadline = nowMs() + longestSayingMs(before, m_rate) + LATE_LIMIT_MS;
}

void SpeechdSpeaker::onFailed(int session, const QString &why)
{
    if (session == m_sessionId && m_session)
        give(why);
}

void SpeechdSpeaker::watch()
{
    if (!m_session) {
        m_watch->stop();
        return;
    }
    const qint64 now = nowMs();
    const qint64 since = m_session->busySince.load();
    if (since > 0 && now - since > m_session->busyLimitMs.load()) {
        give(QString::fromUtf8(kSilent));
        return;
    }
    if (const int fd = m_session->socket.load(); fd >= 0) {
        pollfd hangUp { fd, POLLRDHUP, 0 };
        if (::poll(&hangUp, 1, 0) > 0 && (hangUp.revents & (POLLRDHUP | POLLHUP | POLLERR))) {
            give(QString::fromUtf8(kGone));
            return;
        }
    }
    if (m_speaking && m_deadline > 0 && now > m_deadline) {
        give(QString::fromUtf8(kSilent));
        return;
    }
    if (!m_speaking && since == 0) {
        const std::lock_guard guard(m_session->lock);
        if (m_session->commands.empty())
            m_watch->stop();
    }
}

void SpeechdSpeaker::give(const QString &why)
{
    abandon();
    // With the session let go, this only forgets what was being said.
    stop();
    // Tried afresh the next time: the service may have been installed or started meanwhile.
    if (m_listener.failed)
        m_listener.failed(why);
}

void SpeechdSpeaker::abandon()
{
    if (!m_session)
        return;
    const std::shared_ptr<Session> session = std::exchange(m_session, {});
    m_watch->stop();
    {
        const std::lock_guard guard(live().lock);
        if (live().session.lock() == session)
            live().session.reset();
    }
    {
        const std::lock_guard guard(session->lock);
        session->receiver = nullptr;
        session->over = true;
        session->commands.clear();
    }
    session->wake.notify_one();
    // The call waiting on the service, if any, returns; its thread then ends by itself.
    if (const int fd = session->socket.load(); fd >= 0)
        ::shutdown(fd, SHUT_RDWR);
}
