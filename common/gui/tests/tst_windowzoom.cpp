#include "controls/fonts.h"
#include "controls/graphicalbutton.h"
#include "store/storefile.h"
#include "zoom/windowzoom.h"

#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

// The zoom's window side on a small window of its own: the design shown at a factor, and the
// buttons' bevels drawn at it.
class tst_WindowZoom : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void bevelIsTheDesignBlownUp_data();
    void bevelIsTheDesignBlownUp();
    void designAtAFactor_data();
    void designAtAFactor();
    void backTo100IsExactlyAsBuilt();
    void reflowedIntoTheRoom();

private:
    QTemporaryDir m_config;
};

namespace {

const QColor kFace(255, 128, 128);

// A window built as the programs build theirs: controls at fixed places on a canvas, a menu bar
// in the desktop's font, a font of the window's own.
struct Window
{
    Window()
    {
        window.setFont(sansSerifFont(9.75, false, true));
        QFont menuFont = QApplication::font(window.menuBar());
        menuFont.setResolveMask(QFont::AllPropertiesResolved);
        window.menuBar()->setFont(menuFont);
        window.menuBar()->addMenu(QStringLiteral("Menu"));
        auto *canvas = new QWidget(&window);
        window.setCentralWidget(canvas);
        button = new GraphicalButton(QStringLiteral("Go"), kFace, sansSerifFont(18, true), canvas);
        button->setGeometry(24, 80, 81, 33);
        label = new QLabel(QStringLiteral("."), canvas);
        label->setGeometry(607, 7, 81, 33); // odd edges, to show the rounding
        page = new QPlainTextEdit(canvas);
        page->setGeometry(80, 216, 841, 281);
        page->setFont(sansSerifFont(24, true));
        page->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        window.resize(312, 209 + window.menuBar()->sizeHint().height());
    }

    QMainWindow window;
    GraphicalButton *button;
    QLabel *label;
    QPlainTextEdit *page;
};

QImage paint(GraphicalButton &button, QSize size, bool sunken)
{
    button.resize(size);
    button.setDown(sunken);
    return button.grab().toImage();
}

} // namespace

void tst_WindowZoom::initTestCase()
{
    // WindowZoom reads its setting: from a folder of the test's own.
    QVERIFY(m_config.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
}

void tst_WindowZoom::bevelIsTheDesignBlownUp_data()
{
    QTest::addColumn<int>("factor");
    QTest::addColumn<bool>("sunken");

    for (const int factor : { 2, 3, 4 }) {
        QTest::addRow("raised at %d00 %%", factor) << factor << false;
        QTest::addRow("pressed at %d00 %%", factor) << factor << true;
    }
}

void tst_WindowZoom::bevelIsTheDesignBlownUp()
{
    QFETCH(int, factor);
    QFETCH(bool, sunken);

    // Without a caption the whole button is bevel and face: at a whole factor, every pixel is
    // the 100 % button's pixel it covers, the picture blown up with no line thinner or thicker.
    GraphicalButton button(QString(), kFace, sansSerifFont(9.75, true));
    const QImage design = paint(button, QSize(81, 33), sunken);
    // The window's zoom makes the font larger, and the button draws itself at its factor.
    QFont larger = button.font();
    larger.setPointSizeF(larger.pointSizeF() * factor);
    button.setFont(larger);
    QCOMPARE(button.zoom(), qreal(factor));
    const QImage zoomed = paint(button, QSize(81, 33) * factor, sunken);
    QCOMPARE(zoomed.size(), design.size() * factor);
    for (int y = 0; y < zoomed.height(); ++y) {
        for (int x = 0; x < zoomed.width(); ++x) {
            if (zoomed.pixel(x, y) != design.pixel(x / factor, y / factor))
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2 is %3, the design's %4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(zoomed.pixelColor(x, y).name(),
                                         design.pixelColor(x / factor, y / factor).name())));
        }
    }
}

void tst_WindowZoom::designAtAFactor_data()
{
    QTest::addColumn<int>("percent");
    for (const int percent : { 125, 150, 175, 200, 250, 300, 400 })
        QTest::addRow("%d %%", percent) << percent;
}

void tst_WindowZoom::designAtAFactor()
{
    QFETCH(int, percent);
    const qreal f = percent / 100.0;
    Window w;
    const int menu = w.window.menuBar()->sizeHint().height();
    const QFont menuFont = w.window.menuBar()->font();
    const int bar = w.page->verticalScrollBar()->sizeHint().width();
    StoreFile settings = StoreFile::settings(QStringLiteral("tst_windowzoom"));
    WindowZoom zoom(&w.window, settings);
    QCOMPARE(zoom.design().extent(), QSize(921, 497));

    zoom.applyZoom(percent, ZoomView::Layout::Design);
    // Each edge is the design's edge at the factor, rounded: within a pixel of it.
    const auto near = [f](QRect zoomed, QRect design) {
        return qAbs(zoomed.left() - design.left() * f) <= 0.5
            && qAbs(zoomed.top() - design.top() * f) <= 0.5
            && qAbs(zoomed.x() + zoomed.width() - (design.x() + design.width()) * f) <= 0.5
            && qAbs(zoomed.y() + zoomed.height() - (design.y() + design.height()) * f) <= 0.5;
    };
    QVERIFY(near(w.button->geometry(), QRect(24, 80, 81, 33)));
    QVERIFY(near(w.label->geometry(), QRect(607, 7, 81, 33)));
    QVERIFY(near(w.page->geometry(), QRect(80, 216, 841, 281)));
    QCOMPARE(w.button->font().pointSizeF(), 18 * f);
    QCOMPARE(w.button->zoom(), f);
    QCOMPARE(w.page->font().pointSizeF(), 24 * f);
    // The label has no font of its own: it takes on the window's, zoomed with the window.
    QCOMPARE(w.label->font(), w.window.font());
    QCOMPARE(w.window.font().pointSizeF(), 9.75 * f);
    QVERIFY(w.window.font().italic());
    // The menu bar is not part of the design.
    QCOMPARE(w.window.menuBar()->font(), menuFont);
    QCOMPARE(w.window.menuBar()->sizeHint().height(), menu);
    // The page box's scroll bar is as much wider, and still always there.
    QCOMPARE(w.page->verticalScrollBar()->sizeHint().width(), qRound(bar * f));
    QCOMPARE(w.page->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // Not maximized: the window takes the zoomed client area at once, below its menu bar.
    QCOMPARE(w.window.size(), QSize(qRound(312 * f), qRound(209 * f) + menu));
}

void tst_WindowZoom::backTo100IsExactlyAsBuilt()
{
    Window w;
    Window built;
    StoreFile settings = StoreFile::settings(QStringLiteral("tst_windowzoom"));
    WindowZoom zoom(&w.window, settings);
    const QStyle *style = w.page->verticalScrollBar()->style();
    zoom.applyZoom(175, ZoomView::Layout::Design);
    zoom.applyZoom(100, ZoomView::Layout::Design);
    QCOMPARE(w.button->geometry(), built.button->geometry());
    QCOMPARE(w.label->geometry(), built.label->geometry());
    QCOMPARE(w.page->geometry(), built.page->geometry());
    QCOMPARE(w.button->font(), built.button->font());
    QCOMPARE(w.page->font(), built.page->font());
    QCOMPARE(w.window.font(), built.window.font());
    QCOMPARE(w.label->font(), built.label->font());
    QCOMPARE(w.button->zoom(), 1.0);
    QCOMPARE(w.page->verticalScrollBar()->style(), style);
    QCOMPARE(w.window.size(), built.window.size());
}

void tst_WindowZoom::reflowedIntoTheRoom()
{
    // The button and the label's dot in a row, the page box below them taking the rest.
    Window w;
    ZoomDesign design(&w.window);
    using enum ReflowBand::Kind;
    design.setReflow({ {
        { Rows, { { { w.button } }, { { w.label }, true } } },
        { Rest, { { { w.page } } } },
    } });
    design.apply(2, QSize(800, 600));
    const int gap = 2 * ZoomDesign::REFLOW_GAP;
    QCOMPARE(w.button->geometry(), QRect(gap, gap, 162, 66));
    QCOMPARE(w.button->font().pointSizeF(), 36.0);
    // The label as large as its dot at the zoom, not its design's rectangle.
    QCOMPARE(w.label->geometry(), QRect(QPoint(gap + 162 + gap, gap), w.label->sizeHint()));
    QCOMPARE(w.label->font().pointSizeF(), 9.75 * 2);
    QCOMPARE(w.page->geometry(), QRect(gap, gap + 66 + gap, 800 - 2 * gap, 600 - 66 - 3 * gap));
    QCOMPARE(w.page->font().pointSizeF(), 48.0);

    // Without a room, the design at the factor again.
    design.apply(2);
    QCOMPARE(w.page->geometry(), QRect(160, 432, 1682, 562));
}

QTEST_MAIN(tst_WindowZoom)
#include "tst_windowzoom.moc"
