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
    FileDrops(QWidget *window, std::function<void(const QList<QUrl> &)> open)
        : QObject(window), m_open(std::move(open))
    {
    }

    void watch(QWidget *widget)
    {
        widget->setAcceptDrops(true);
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto *drag = static_cast<QDragMoveEvent *>(event);
            if (!drag->mimeData()->hasUrls())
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
            if (!drop->mimeData()->hasUrls())
                return false;
            if (!(drop->possibleActions() & Qt::CopyAction)) {
                drop->ignore();
                return true;
            }
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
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
    std::function<void(const QList<QUrl> &)> m_open;
};

} // namespace

void acceptFileDrops(
    QWidget *window, const QList<QWidget *> &boxes, std::function<void(const QList<QUrl> &)> open)
{
    auto *drops = new FileDrops(window, std::move(open));
    // Controls that take no drops hand them to the window.
    drops->watch(window);
    for (QWidget *box : boxes) {
        drops->watch(box);
        // A scrolling box gets its drops on the part that shows its text.
        if (auto *area = qobject_cast<QAbstractScrollArea *>(box))
            drops->watch(area->viewport());
    }
}

#include "filedrops.moc"
