// The floor for start-up: a bare Qt Widgets window with the same kinds of controls as one of the
// programs, built the plainest way (stock buttons, no icon, no palette or font choices beyond
// the box's 24 points), shown maximized, reporting its first frame the same way.
//
//   bench_barewindow crawl   labels, five buttons and a one-line box, as Marquo has
//   bench_barewindow pager   a menu, labels, four buttons and a multi-line box, as Pagrando has
//
// With a second argument "fonts", the controls get the fonts the program's own controls have
// (their faces, sizes, weights and slants): it shows what those fonts cost to load.
#include "controls/fonts.h"
#include "program/firstframe.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const bool pager = argc > 1 && qstrcmp(argv[1], "pager") == 0;
    const bool programFonts = argc > 2 && qstrcmp(argv[2], "fonts") == 0;
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    auto *canvas = new QWidget(&window);
    window.setCentralWidget(canvas);
    QFont big = window.font();
    big.setPointSizeF(24);
    big.setBold(true);
    if (programFonts) {
        big = sansSerifFont(24, true);
        window.setFont(pager ? sansSerifFont(9.75, false, true) : window.font());
    }
    const auto captions = [&](QWidget *w, qreal points, bool bold, bool italic) {
        if (programFonts)
            w->setFont(sansSerifFont(points, bold, italic));
    };
    if (pager) {
        QMenu *menu = window.menuBar()->addMenu(QStringLiteral("Menu"));
        for (int i = 1; i <= 6; ++i)
            menu->addAction(QStringLiteral("Entry %1").arg(i));
        for (int i = 0; i < 4; ++i) {
            auto *button = new QPushButton(QStringLiteral("Button %1").arg(i), canvas);
            button->setGeometry(72 + 120 * i, 112, 110, 57);
            captions(button, 18, true, false);
        }
        for (int i = 0; i < 4; ++i)
            (new QLabel(QStringLiteral("Label %1").arg(i), canvas))
                ->setGeometry(72 + 120 * i, 40, 110, 25);
        auto *box = new QPlainTextEdit(canvas);
        box->setGeometry(80, 216, 841, 281);
        box->setFont(big);
    } else {
        for (int i = 0; i < 4; ++i) {
            auto *label = new QLabel(QStringLiteral("Label %1").arg(i), canvas);
            label->setGeometry(16 + 150 * i, 8, 140, 25);
            captions(label, 9.75, true, false);
        }
        for (int i = 0; i < 5; ++i) {
            auto *button = new QPushButton(QStringLiteral("Button %1").arg(i), canvas);
            button->setGeometry(24, 80 + 48 * i, 81, 33);
            captions(button, 9.75, true, i == 2 || i == 3);
        }
        auto *box = new QLineEdit(canvas);
        box->setGeometry(136, 128, 809, 45);
        box->setFont(big);
        box->setFocus();
    }
    reportFirstFrameIfAsked(&window);
    window.showMaximized();
    return app.exec();
}
