/*
 * Speaks a list of texts one at a time through a QTextToSpeech engine that is created on first
 * need. say() fills the queue and sayNext() hands one piece to the engine, whose state changes
 * come back through onStateChanged() and fetch the next piece until the queue is empty and the
 * listener is told. A failure drops both queue and engine, so the next prepare() or say() starts
 * from nothing.
 */
#include "qtspeaker.h"

#include <QLocale>

namespace {

constexpr char kMissing[]
    = "Reading aloud needs the desktop's speech service, which is not installed. Install the "
      "packages speech-dispatcher and qt6-speech-speechd-plugin, then try again.";
constexpr char kBroken[]
    = "The desktop's speech service, speech-dispatcher, cannot speak. Check that the packages "
      "speech-dispatcher and speech-dispatcher-espeak-ng are installed and that sound works, "
      "then try again.";

} // namespace

QtSpeaker::QtSpeaker(QObject *parent, QString engine)
    : QObject(parent), m_engineName(std::move(engine))
{
}

QtSpeaker::~QtSpeaker() = default;

void QtSpeaker::setListener(Listener listener)
{
    m_listener = std::move(listener);
}

void QtSpeaker::prepare()
{
    ready();
}

bool QtSpeaker::ready()
{
    if (m_engine)
        return true;
    if (!QTextToSpeech::availableEngines().contains(m_engineName)) {
        fail(QString::fromUtf8(kMissing));
        return false;
    }
    m_engine = new QTextToSpeech(m_engineName, this);
    if (m_engine->state() == QTextToSpeech::Error) {
        failBroken();
        return false;
    }
    // The user's language, when the service has a voice for it; else the service's own choice.
    const QLocale wanted = QLocale::system();
    const QList<QLocale> locales = m_engine->availableLocales();
    if (locales.contains(wanted)) {
        m_engine->setLocale(wanted);
    } else {
        // The first voice of the same language will do, whatever its country: for a system set to
        // de_AT, a listed de_DE is taken.
        for (const QLocale &locale : locales) {
            if (locale.language() == wanted.language()) {
                m_engine->setLocale(locale);
                break;
            }
        }
    }
    // A rate set while there was no engine was only remembered, and takes effect here.
    m_engine->setRate(m_rate);
    connect(m_engine, &QTextToSpeech::stateChanged, this, &QtSpeaker::onStateChanged);
    return true;
}

void QtSpeaker::failBroken()
{
    const QString detail = m_engine ? m_engine->errorString() : QString();
    fail(detail.isEmpty()
            ? QString::fromUtf8(kBroken)
            : QString::fromUtf8(kBroken) + QStringLiteral(" (") + detail + QStringLiteral(")"));
}

void QtSpeaker::fail(const QString &why)
{
    m_queue.clear();
    m_saying = false;
    // Tried afresh the next time: the service may have been installed or started meanwhile.
    if (m_engine) {
        // This may run inside the engine's own stateChanged signal, so the engine is deleted
        // later. It is disconnected now, lest a late signal be taken for one of its successor's.
        m_engine->disconnect(this);
        m_engine->deleteLater();
        m_engine = nullptr;
    }
    if (m_listener.failed)
        m_listener.failed(why);
}

void QtSpeaker::say(const QStringList &pieces)
{
    stop();
    if (!ready())
        return;
    for (const QString &piece : pieces) {
        if (!piece.trimmed().isEmpty())
            m_queue.append(piece);
    }
    // When every piece was blank the queue is empty, and the listener hears at once that all is
    // spoken.
    sayNext();
}

void QtSpeaker::sayNext()
{
    if (m_queue.isEmpty()) {
        m_saying = false;
        if (m_listener.spoken)
            m_listener.spoken();
        return;
    }
    m_saying = true;
    // Cleared before the engine gets the piece, since its state may change during the call.
    m_begun = false;
    m_engine->say(m_queue.takeFirst());
}

void QtSpeaker::stop()
{
    m_queue.clear();
    if (m_saying && m_engine)
        m_engine->stop();
    m_saying = false;
}

void QtSpeaker::setRate(double rate)
{
    m_rate = qBound(-1.0, rate, 1.0);
    if (m_engine)
        m_engine->setRate(m_rate);
}

QTextToSpeech::State QtSpeaker::state() const
{
    return m_engine ? m_engine->state() : QTextToSpeech::Ready;
}

void QtSpeaker::onStateChanged(QTextToSpeech::State state)
{
    switch (state) {
    case QTextToSpeech::Speaking:
        m_begun = m_saying;
        break;
    case QTextToSpeech::Ready:
        // The end of the piece being said. A Ready before it began belongs to one stopped
        // before it.
        if (m_saying && m_begun)
            sayNext();
        break;
    case QTextToSpeech::Error:
        failBroken();
        break;
    case QTextToSpeech::Paused:
        break;
    }
}
