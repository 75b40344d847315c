#include "controls/announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

namespace {

// A piece of news, as a screen reader finds it: a notification named by its words.
class Announcement final : public QWidget
{
    Q_OBJECT

public:
    Announcement(const QString &words, QWidget *bar) : QWidget(bar)
    {
        setObjectName(QStringLiteral("announcement"));
        setAccessibleName(words);
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(0, 0, 0, 0);
    }
};

// Where the news is told: a status bar to screen readers, nothing on screen. It keeps the last
// few pieces, so that one told a moment ago is still there when the screen reader asks for it.
class AnnouncementBar final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int KEPT = 4;

    explicit AnnouncementBar(QWidget *window) : QWidget(window)
    {
        setObjectName(QStringLiteral("announcements"));
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(0, 0, 0, 0);
        show();
    }

    void tell(const QString &words)
    {
        if (m_pending.isEmpty())
            QTimer::singleShot(0, this, &AnnouncementBar::flush);
        m_pending.append(words);
        m_last = words;
    }

    const QString &last() const { return m_last; }

private:
    // Sentences run on, each ended as a sentence is.
    static QString joined(const QStringList &pieces)
    {
        QString all;
        for (const QString &piece : pieces) {
            if (!all.isEmpty())
                all += all.endsWith(QLatin1Char('.')) ? QStringLiteral(" ") : QStringLiteral(". ");
            all += piece;
        }
        return all;
    }

    void flush()
    {
        auto *news = new Announcement(joined(m_pending), this);
        m_pending.clear();
        // Shown, it tells the screen reader; the oldest kept goes.
        news->show();
        m_kept.append(news);
        while (m_kept.size() > KEPT) {
            if (QWidget *old = m_kept.takeFirst())
                old->deleteLater();
        }
    }

    QStringList m_pending; // told in this turn of the event loop
    QString m_last; // the words told last
    QList<QPointer<QWidget>> m_kept;
};

QAccessibleInterface *accessibleNews(const QString &className, QObject *object)
{
    if (className == QLatin1String("Announcement"))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Notification);
    if (className == QLatin1String("AnnouncementBar"))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::StatusBar);
    return nullptr;
}

AnnouncementBar *barOf(const QWidget *window)
{
    return window->findChild<AnnouncementBar *>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

void announceIn(QWidget *window, const QString &words)
{
    if (!window || words.isEmpty())
        return;
    AnnouncementBar *bar = barOf(window);
    if (!bar) {
        static const bool installed = [] {
            QAccessible::installFactory(accessibleNews);
            return true;
        }();
        Q_UNUSED(installed);
        bar = new AnnouncementBar(window);
    }
    bar->tell(words);
}

QString lastAnnouncementIn(const QWidget *window)
{
    const AnnouncementBar *bar = window ? barOf(window) : nullptr;
    return bar ? bar->last() : QString();
}

#include "announcer.moc"
