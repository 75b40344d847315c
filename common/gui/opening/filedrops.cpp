#include "opening/filedrops.h"

#include <QAbstractScrollArea>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QWidget>

namespace {

class FileDrops final : public QObject
{
    Q_OBJECT

public:
    FileDrops(QWidget *window, std::function<void(const QList<QUrl> &)> open,
        std::function<void(const OfferedText &)> openText)
        : QObject(window),
          m_window(window),
          m_open(std::move(open)),
          m_openText(std::move(openText))
    {
    }

    void watch(QWidget *widget)
    {
        widget->setAcceptDrops(true);
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto *drag = static_cast<QDragMoveEvent *>(event);
            if (!drag->mimeData()->hasUrls() && !isTextToRead(watched, drag->mimeData()))
                return false;
            if (drag->possibleActions() & Qt::CopyAction) {
                drag->setDropAction(Qt::CopyAction);
                drag->accept();
            } else {
                drag->ignore();
            }
            return true;
        }
        case QEvent::Drop: {
            auto *drop = static_cast<QDropEvent *>(event);
            const bool text = !drop->mimeData()->hasUrls();
            if (text && !isTextToRead(watched, drop->mimeData()))
                return false;
            if (!(drop->possibleActions() & Qt::CopyAction)) {
                drop->ignore();
                return true;
            }
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            if (text) {
                QTimer::singleShot(0, this,
                    [this, offered = offeredIn(drop->mimeData())] { m_openText(offered); });
                return true;
            }
            // Opened once the drop is over, so that the program the files came from is not kept
            // waiting while the file is read or a message is up.
            QTimer::singleShot(0, this, [this, urls = drop->mimeData()->urls()] { m_open(urls); });
            return true;
        }
        default:
            return false;
        }
    }

private:
    // Text dragged over the window itself, not over a box (which types it), nor a control that
    // takes drops of its own.
    bool isTextToRead(QObject *watched, const QMimeData *data) const
    {
        return m_openText && watched == m_window && (data->hasText() || data->hasHtml());
    }

    QWidget *m_window;
    std::function<void(const QList<QUrl> &)> m_open;
    std::function<void(const OfferedText &)> m_openText;
};

} // namespace

void acceptFileDrops(QWidget *window, const QList<QWidget *> &boxes,
    std::function<void(const QList<QUrl> &)> open,
    std::function<void(const OfferedText &)> openText)
{
    auto *drops = new FileDrops(window, std::move(open), std::move(openText));
    // Controls that take no drops hand them to the window.
    drops->watch(window);
    for (QWidget *box : boxes) {
        drops->watch(box);
        // A scrolling box gets its drops on the part that shows its text.
        if (auto *area = qobject_cast<QAbstractScrollArea *>(box))
            drops->watch(area->viewport());
    }
}

OfferedText offeredIn(const QMimeData *data)
{
    OfferedText offered;
    if (!data || data->formats().isEmpty())
        return offered;
    // A file manager's copied files come with their names as text, which is no text to read.
    if (data->hasUrls()) {
        offered.files = data->urls();
        offered.kind = OfferedText::Kind::Files;
        return offered;
    }
    if (data->hasText()) {
        offered.plain = data->text();
        if (!offered.plain.isEmpty()) {
            offered.kind = OfferedText::Kind::Plain;
            return offered;
        }
    }
    if (data->hasHtml()) {
        // Qt has decoded the page already; the mark tells the page's own charset to step aside.
        offered.html = QByteArray("\xEF\xBB\xBF") + data->html().toUtf8();
        offered.kind = OfferedText::Kind::Html;
    } else if (!data->hasText()) {
        offered.kind = data->hasImage() ? OfferedText::Kind::Picture : OfferedText::Kind::Other;
    }
    return offered;
}

#include "filedrops.moc"
