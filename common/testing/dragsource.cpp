// dragsource X Y ADDRESS...: the other end of a real drag and drop, for the tests that drop files
// on a window through the X server as a file manager would. Shows a small window with its
// top-left corner at X,Y on the screen, placed there exactly (the window manager does not place
// it), and once the mouse button is pressed on it, drags the ADDRESSES (file:// or any other) as
// a file manager drags files: as addresses and as their text, offering a copy or a move. A single
// ADDRESS of the form text:WORDS drags WORDS as plain text alone, as a text editor does.
//
// Prints "ready" once its window is up, "dragging" as the drag begins, and once it is over
// "dropped copy", "dropped move", "dropped link" or "dropped none". It then goes on running until
// it is ended: the window the files were dropped on asks for them only after the drop, and
// would get nothing from a program that was gone.

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <cstdio>

namespace {

void say(const char *line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

class Source final : public QWidget
{
    Q_OBJECT

public:
    explicit Source(QList<QUrl> urls)
        : QWidget(nullptr, Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint),
          m_urls(std::move(urls))
    {
        setAutoFillBackground(true);
        QPalette palette;
        palette.setColor(QPalette::Window, Qt::darkGreen);
        setPalette(palette);
    }

protected:
    void showEvent(QShowEvent *) override
    {
        QTimer::singleShot(0, this, [] { say("ready"); });
    }

    void mousePressEvent(QMouseEvent *) override
    {
        auto *data = new QMimeData;
        if (m_urls.size() == 1 && m_urls.first().scheme() == QLatin1String("text"))
            data->setText(m_urls.first().path());
        else
            data->setUrls(m_urls);
        // On the heap, as Qt keeps the drag for the target's requests after the drop and then
        // deletes it itself.
        auto *drag = new QDrag(this);
        drag->setMimeData(data);
        say("dragging");
        switch (drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction)) {
        case Qt::CopyAction:
            say("dropped copy");
            break;
        case Qt::MoveAction:
            say("dropped move");
            break;
        case Qt::LinkAction:
            say("dropped link");
            break;
        default:
            say("dropped none");
            break;
        }
    }

private:
    QList<QUrl> m_urls;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: dragsource X Y ADDRESS...\n");
        return 2;
    }
    QList<QUrl> urls;
    for (const QString &address : args.mid(3))
        urls.append(QUrl(address));
    Source source(urls);
    source.setGeometry(args[1].toInt(), args[2].toInt(), 60, 60);
    source.show();
    return app.exec();
}

#include "dragsource.moc"
