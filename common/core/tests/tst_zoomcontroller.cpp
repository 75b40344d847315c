/*
 * Checks a zoom controller that moves a window through the steps 100, 125, 150, 175, 200, 250, 300
 * and 400 %, using a recording view and a fake settings store instead of a real window. Each test
 * opens a controller on a stored string, sends it keys, wheel turns or room changes, then compares
 * what reached the view and the store. Steps the user chooses are both applied and written, while
 * opening and room changes write nothing. The controller has to be opened before any other event,
 * and the view's room can be changed between events because the controller asks for it anew.
 */
#include "testing/fakestore.h"
#include "zoom/zoomcontroller.h"
#include "zoom/zoomview.h"

#include <QTest>

namespace {

using Layout = ZoomView::Layout;

// Remembers every step the zoom controller showed and how, and offers a preset room on the
// screen, less a menu bar that grows with the zoom.
class FakeZoomView final : public ZoomView
{
public:
    QList<int> applied; // every applyZoom, in order
    QList<Layout> layouts; // and how each was laid out
    QStringList announced; // every announce, in order
    QSize room { 1280, 760 };
    // Zero by default, so the room is then the same at every step; only the menu bar tests set it.
    int menu = 0; // at 100 %

    void applyZoom(int percent, Layout layout) override
    {
        applied.append(percent);
        layouts.append(layout);
    }
    QSize availableArea(int percent) const override
    {
        // Only the height shrinks, and the division drops the fraction: a menu of 19 at 175 %
        // takes 19 * 175 / 100 = 33 pixels. The answer therefore depends on the step asked about,
        // not on the step now shown.
        return room - QSize(0, menu * percent / 100);
    }
    void announce(const QString &words) override { announced.append(words); }
};

// The two windows' designs at 100 %.
const QSize kMarquo(945, 305);
// Much taller for its width than the other design, so on common screens its height is what limits
// the fit: at 200 % it is 1842 x 1138, narrow enough for 1920 x 1030 but too high.
const QSize kPagrando(921, 569);

// A controller with its fakes, opened on a stored value.
struct Zoom
{
    // A null string means no stored zoom at all, which is why the tests pass QString() for that
    // case.
    explicit Zoom(const QString &stored = {}, QSize design = kMarquo)
        : controller(view, store, design)
    {
        if (!stored.isNull())
            store.stored.insert(QStringLiteral("zoom"), stored);
        // Opening happens here with the default room of 1280 x 760; a test that sets another room
        // afterwards affects only later events. The records of steps and layouts are then emptied
        // so that tests see just what their own events cause, but the announcements are kept, so
        // one made while opening would still show up.
        controller.onOpen();
        view.applied.clear();
        view.layouts.clear();
    }

    // Runs the keys in `keys`: + in, - out, 0 back to 100 %, f fit.
    void press(const QString &keys)
    {
        for (const QChar key : keys) {
            switch (key.unicode()) {
            case u'+':
                controller.onZoomIn();
                break;
            case u'-':
                controller.onZoomOut();
                break;
            case u'0':
                controller.onReset();
                break;
            case u'f':
                controller.onFit();
                break;
            default:
                // QFAIL marks the test as failed and returns from this helper only; the calling
                // test function goes on to its next line.
                QFAIL("unknown key");
            }
        }
    }

    // The steps written, in order.
    QList<int> written() const
    {
        // Writes under other keys are left out. A written value that is no whole number would turn
        // up as 0, which matches no step, so the comparison in the test would fail.
        QList<int> steps;
        for (const auto &[key, value] : store.written) {
            if (key == QLatin1String("zoom"))
                steps.append(value.toInt());
        }
        return steps;
    }

    // Members are built in the order of declaration, and the controller is handed the view and the
    // store, so it has to stay last; it is then also destroyed first.
    FakeZoomView view;
    FakeStore store;
    ZoomController controller;
};

} // namespace

// Qt Test runs each private slot once for every row of the slot with the same name plus _data. The
// link is the name alone, so the two have to be renamed together, and a QFETCH name has to match
// its column.
class tst_ZoomController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void opensAtTheStoredStep_data();
    void opensAtTheStoredStep();
    void keys_data();
    void keys();
    void fit_data();
    void fit();
    void fitLeavesRoomForTheZoomedMenuBar_data();
    void fitLeavesRoomForTheZoomedMenuBar();
    void reflowedPastTheStepThatFits_data();
    void reflowedPastTheStepThatFits();
    void aNewRoomIsShownAgain_data();
    void aNewRoomIsShownAgain();
    void wheel_data();
    void wheel();
    void stepIsTold_data();
    void stepIsTold();
};

void tst_ZoomController::opensAtTheStoredStep_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("percent");

    QTest::newRow("nothing stored") << QString() << 100;
    QTest::newRow("a step, as the settings file gives it") << QStringLiteral("150") << 150;
    QTest::newRow("the largest step") << QStringLiteral("400") << 400;
    QTest::newRow("blanks around a step") << QStringLiteral(" 175 ") << 175;
    // A value off the list is not rounded to a neighbour: 140 lies between 125 and 150, yet the
    // window opens at 100 %.
    QTest::newRow("between two steps") << QStringLiteral("140") << 100;
    QTest::newRow("below the first step") << QStringLiteral("50") << 100;
    QTest::newRow("above the last step") << QStringLiteral("500") << 100;
    QTest::newRow("zero") << QStringLiteral("0") << 100;
    QTest::newRow("a step made negative") << QStringLiteral("-150") << 100;
    QTest::newRow("a fraction") << QStringLiteral("150.5") << 100;
    QTest::newRow("as a factor") << QStringLiteral("1.5") << 100;
    QTest::newRow("with a percent sign") << QStringLiteral("150%") << 100;
    QTest::newRow("not a number") << QStringLiteral("big") << 100;
    QTest::newRow("empty") << QStringLiteral("") << 100;
    // Exceeds even a 64-bit integer, so this covers a conversion that overflows, not just text
    // that is no number.
    QTest::newRow("far too large for a number") << QStringLiteral("99999999999999999999") << 100;
}

void tst_ZoomController::opensAtTheStoredStep()
{
    QFETCH(QString, stored);
    QFETCH(int, percent);

    // Built by hand because the Zoom helper empties the view's record after opening, and the step
    // applied while opening is what is checked here.
    FakeZoomView view;
    FakeStore store;
    if (!stored.isNull())
        store.stored.insert(QStringLiteral("zoom"), stored);
    ZoomController controller(view, store, kMarquo);
    controller.onOpen();
    QCOMPARE(controller.percent(), percent);
    // The window is already at 100 %: it is told only of another step.
    QCOMPARE(view.applied, percent == 100 ? QList<int>() : QList<int> { percent });
    // Opening never writes, not even over a broken value.
    QVERIFY(store.written.isEmpty());
    // With nothing stored the expected string is null, and the lookup of the absent key has to
    // compare equal to it.
    QCOMPARE(store.stored.value(QStringLiteral("zoom")), stored);
}

void tst_ZoomController::keys_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QList<int>>("steps"); // applied to the view, and written, in order

    QTest::newRow("in through every step")
        << QString() << "+++++++" << QList<int> { 125, 150, 175, 200, 250, 300, 400 };
    QTest::newRow("no further in than the last step")
        << QStringLiteral("400") << "++" << QList<int>();
    QTest::newRow("no further out than 100 %") << QString() << "--" << QList<int>();
    QTest::newRow("out through every step")
        << QStringLiteral("400") << "-------" << QList<int> { 300, 250, 200, 175, 150, 125, 100 };
    QTest::newRow("in and out") << QStringLiteral("150") << "+-" << QList<int> { 175, 150 };
    QTest::newRow("back to 100 %") << QStringLiteral("300") << "0" << QList<int> { 100 };
    QTest::newRow("back to 100 % at 100 % changes nothing") << QString() << "0" << QList<int>();
    // Neither key moves the zoom away from 100 %, so there is no write and the unreadable value
    // stays in the store.
    QTest::newRow("a broken setting stays until the zoom changes")
        << QStringLiteral("big") << "0-" << QList<int>();
    QTest::newRow("a broken setting is replaced by a change")
        << QStringLiteral("big") << "+" << QList<int> { 125 };
    // The default room of 1280 x 760 holds 1181 x 381 at 125 % but not the width of 1418 at 150 %.
    // The second f finds the step already right and neither applies nor writes it.
    QTest::newRow("fit, and fit again") << QString() << "ff" << QList<int> { 125 };
    QTest::newRow("fit from above") << QStringLiteral("400") << "f" << QList<int> { 125 };
    QTest::newRow("fit where it is already") << QStringLiteral("125") << "f" << QList<int>();
}

void tst_ZoomController::keys()
{
    QFETCH(QString, stored);
    QFETCH(QString, keys);
    QFETCH(QList<int>, steps);

    Zoom zoom(stored);
    zoom.press(keys);
    QCOMPARE(zoom.view.applied, steps);
    // Written exactly when the user changed the step.
    QCOMPARE(zoom.written(), steps);
    // last() may not be called on an empty list, so rows that expect no change skip this check.
    if (!steps.isEmpty())
        QCOMPARE(zoom.controller.percent(), steps.last());
}

void tst_ZoomController::fit_data()
{
    QTest::addColumn<QSize>("design");
    QTest::addColumn<QSize>("room");
    QTest::addColumn<int>("percent");

    // 945 x 305 at 125 % is 1181 x 381 (1181.25 rounded), at 150 % 1418 x 458.
    QTest::newRow("Marquo on 1280 x 800") << kMarquo << QSize(1280, 776) << 125;
    // The limit is inclusive and uses the rounded size: 1181.25 counts as 1181 and fits a room of
    // 1181, while the next row, one pixel narrower, falls back to 100 %.
    QTest::newRow("exactly as wide as 125 %") << kMarquo << QSize(1181, 381) << 125;
    QTest::newRow("a pixel short of 125 %") << kMarquo << QSize(1180, 381) << 100;
    // At 200 % the design is 1890 x 610 and fits; at 250 % it would be over 2362 wide.
    QTest::newRow("Marquo on 1920 x 1080") << kMarquo << QSize(1920, 1056) << 200;
    QTest::newRow("Marquo on 3840 x 2160") << kMarquo << QSize(3840, 2136) << 400;
    // The width would allow 400 % (3780), but the height is 534 at 175 % and 610 at 200 %, against
    // a room of 600.
    QTest::newRow("the height decides") << kMarquo << QSize(3840, 600) << 175;
    QTest::newRow("Pagrando on 1920 x 1080") << kPagrando << QSize(1920, 1030) << 175;
    QTest::newRow("Pagrando on 2560 x 1600") << kPagrando << QSize(2560, 1550) << 250;
    QTest::newRow("too small even for 100 %") << kMarquo << QSize(800, 600) << 100;
    // A default QSize is -1 x -1, so no step fits and the lowest one is the answer.
    QTest::newRow("no screen") << kMarquo << QSize() << 100;
}

void tst_ZoomController::fit()
{
    QFETCH(QSize, design);
    QFETCH(QSize, room);
    QFETCH(int, percent);

    // The static function is given one fixed room; the loop below then goes through onFit and the
    // view, where the room is asked for by step. Both have to agree, whether the zoom starts below
    // or above the answer.
    QCOMPARE(ZoomController::fitStep(design, room), percent);
    // Fit asks the view for the room at the moment of the key, from any step.
    for (const char *from : { "100", "400" }) {
        Zoom zoom(QLatin1String(from), design);
        zoom.view.room = room;
        zoom.controller.onFit();
        QCOMPARE(zoom.controller.percent(), percent);
    }
}

void tst_ZoomController::fitLeavesRoomForTheZoomedMenuBar_data()
{
    QTest::addColumn<int>("menu"); // at 100 %
    QTest::addColumn<int>("percent");

    // Pagrando at 175 % is 996 high; at 200 %, 1138. The room is 1920 x 1056.
    QTest::newRow("no menu bar") << 0 << 175;
    QTest::newRow("a menu bar of 19 at 100 %, 33 at 175 %") << 19 << 175;
    // Tells the zoomed menu bar from the plain one. With 40 taken off, 1016 would hold the height
    // of 996 at 175 %; with the 70 it really needs there, only 986 is left. At 150 % the bar takes
    // 60 and the design 854 of the 996 remaining.
    QTest::newRow("one of 40, 70 at 175 %, is too tall for it") << 40 << 150;
}

void tst_ZoomController::fitLeavesRoomForTheZoomedMenuBar()
{
    QFETCH(int, menu);
    QFETCH(int, percent);

    Zoom zoom(QString(), kPagrando);
    zoom.view.room = QSize(1920, 1056);
    zoom.view.menu = menu;
    zoom.controller.onFit();
    QCOMPARE(zoom.controller.percent(), percent);
    // A single entry: fit goes from 100 % to its step in one applyZoom and does not show the steps
    // between.
    QCOMPARE(zoom.view.layouts, QList<Layout> { Layout::Design });
}

void tst_ZoomController::reflowedPastTheStepThatFits_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QSize>("room");
    QTest::addColumn<QList<Layout>>("layouts"); // of every step shown, in order

    const Layout d = Layout::Design, r = Layout::Reflowed;
    // Marquo fits 1920 x 1056 up to 200 %.
    const QSize fullHd(1920, 1056);
    QTest::newRow("up to the step that fits: the design")
        << QString() << "++++" << fullHd << QList<Layout> { d, d, d, d };
    QTest::newRow("past it: reflowed")
        << QStringLiteral("200") << "++" << fullHd << QList<Layout> { d, r, r };
    QTest::newRow("back below it: the design again")
        << QStringLiteral("300") << "--" << fullHd << QList<Layout> { r, r, d };
    QTest::newRow("opened at a stored step past it")
        << QStringLiteral("400") << "" << fullHd << QList<Layout> { r };
    // Nothing above 100 % fits 800 x 600, so 125 % is reflowed. At 100 % the design is kept even
    // though its width of 945 is more than the room has.
    QTest::newRow("100 % is the design even on a screen too small for it")
        << QStringLiteral("125") << "-+" << QSize(800, 600) << QList<Layout> { r, d, r };
    QTest::newRow("fit is the design")
        << QStringLiteral("400") << "f" << fullHd << QList<Layout> { r, d };
}

void tst_ZoomController::reflowedPastTheStepThatFits()
{
    QFETCH(QString, stored);
    QFETCH(QString, keys);
    QFETCH(QSize, room);
    QFETCH(QList<Layout>, layouts);

    // The room has to be set before onOpen, since the layout of the stored step depends on it, and
    // the opening entry has to stay in the record. The Zoom helper allows neither.
    FakeZoomView view;
    view.room = room;
    FakeStore store;
    if (!stored.isNull())
        store.stored.insert(QStringLiteral("zoom"), stored);
    ZoomController controller(view, store, kMarquo);
    controller.onOpen();
    for (const QChar key : keys) {
        if (key == u'+')
            controller.onZoomIn();
        else if (key == u'-')
            controller.onZoomOut();
        else
            controller.onFit();
    }
    // The stored step is shown as the window opens, then one for each key.
    QCOMPARE(view.layouts, layouts);
    // Every row expects at least one layout, so last() is allowed. The controller's own answer has
    // to agree with what it last told the view.
    QCOMPARE(controller.layout(), layouts.last());
}

void tst_ZoomController::aNewRoomIsShownAgain_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QSize>("room"); // the new one; the window opened on 1920 x 1056
    QTest::addColumn<QList<int>>("steps");
    QTest::addColumn<QList<Layout>>("layouts");

    QTest::newRow("a larger screen: the design")
        << QStringLiteral("300") << QSize(3840, 2136) << QList<int> { 300 }
        << QList<Layout> { Layout::Design };
    QTest::newRow("a smaller one: reflowed")
        << QStringLiteral("200") << QSize(1280, 776) << QList<int> { 200 }
        << QList<Layout> { Layout::Reflowed };
    // The layout stays Reflowed, yet the step is applied again, because the view has to lay itself
    // out for the changed room. Skipping the call when step and layout are unchanged would break
    // this.
    QTest::newRow("reflowed again for the new room")
        << QStringLiteral("300") << QSize(1280, 776) << QList<int> { 300 }
        << QList<Layout> { Layout::Reflowed };
    QTest::newRow("at 100 %: nothing")
        << QString() << QSize(800, 600) << QList<int>() << QList<Layout>();
}

void tst_ZoomController::aNewRoomIsShownAgain()
{
    QFETCH(QString, stored);
    QFETCH(QSize, room);
    QFETCH(QList<int>, steps);
    QFETCH(QList<Layout>, layouts);

    // The helper first opens at 100 % in its default room. The same controller is then opened
    // again on the stored step, this time in the larger room, and the records are emptied so that
    // only onRoomChanged is measured.
    Zoom zoom;
    zoom.view.room = QSize(1920, 1056);
    if (!stored.isNull()) {
        zoom.store.stored.insert(QStringLiteral("zoom"), stored);
        zoom.controller.onOpen();
    }
    zoom.view.applied.clear();
    zoom.view.layouts.clear();
    zoom.view.room = room;
    zoom.controller.onRoomChanged();
    QCOMPARE(zoom.view.applied, steps);
    QCOMPARE(zoom.view.layouts, layouts);
    // The step is the user's: a new room never writes it.
    QCOMPARE(zoom.written(), QList<int>());
}

void tst_ZoomController::wheel_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QList<int>>("turns"); // in eighths of a degree
    QTest::addColumn<QList<int>>("steps");

    QTest::newRow("a notch away: bigger") << QString() << QList<int> { 120 } << QList<int> { 125 };
    QTest::newRow("a notch back: smaller")
        << QStringLiteral("150") << QList<int> { -120 } << QList<int> { 125 };
    QTest::newRow("three notches at once")
        << QString() << QList<int> { 360 } << QList<int> { 125, 150, 175 };
    // Four turns of 30 make the 120 of one notch and give one step; the fifth leaves 30 waiting,
    // which is too little for another.
    QTest::newRow("a fine wheel adds up")
        << QString() << QList<int> { 30, 30, 30, 30, 30 } << QList<int> { 125 };
    QTest::newRow("less than a notch does nothing")
        << QString() << QList<int> { 60, 59 } << QList<int>();
    // The 90 gathered forwards is dropped when the direction changes, so the two turns of -60 make
    // a full notch back. A plain sum would be -30 and move nothing.
    QTest::newRow("a turn back starts afresh")
        << QStringLiteral("150") << QList<int> { 90, -60, -60 } << QList<int> { 125 };
    // The first of three notches reaches 400 % and the other two are lost, so one notch back
    // already gives 300 %. Were they kept, the user would have to unwind them first.
    QTest::newRow("turning on past the last step is not kept")
        << QStringLiteral("300") << QList<int> { 360, -120 } << QList<int> { 400, 300 };
    QTest::newRow("turning on past 100 % is not kept")
        << QString() << QList<int> { -480, 120 } << QList<int> { 125 };
    QTest::newRow("no vertical turn") << QString() << QList<int> { 0, 0 } << QList<int>();
}

void tst_ZoomController::wheel()
{
    QFETCH(QString, stored);
    QFETCH(QList<int>, turns);
    QFETCH(QList<int>, steps);

    Zoom zoom(stored);
    for (const int turn : turns)
        zoom.controller.onWheel(turn);
    QCOMPARE(zoom.view.applied, steps);
    QCOMPARE(zoom.written(), steps);
}

void tst_ZoomController::stepIsTold_data()
{
    QTest::addColumn<QString>("stored");
    // + in, - out, 0 back, f fit, w a wheel turned three notches at once, r the room changed
    QTest::addColumn<QString>("events");
    QTest::addColumn<QStringList>("told");

    QTest::newRow("opening at a stored step: nothing") << "150"
                                                       << "" << QStringList {};
    // The 0 is pressed at 100 %, where nothing is applied or written, but the step is still
    // announced. Announcements follow the key, not the change.
    QTest::newRow("each key, its step")
        << QString() << "+-0" << QStringList { "Zoom 125 %", "Zoom 100 %", "Zoom 100 %" };
    QTest::newRow("at the largest step, the step there is") << "400"
                                                            << "+" << QStringList { "Zoom 400 %" };
    QTest::newRow("fit") << QString() << "f" << QStringList { "Zoom 125 %" };
    // The view is shown 125, 150 and 175 % on the way, but only the last is announced.
    QTest::newRow("a turn of the wheel, once, at its end")
        << QString() << "w" << QStringList { "Zoom 175 %" };
    QTest::newRow("a new room: nothing") << "150"
                                         << "r" << QStringList {};
}

void tst_ZoomController::stepIsTold()
{
    QFETCH(QString, stored);
    QFETCH(QString, events);
    QFETCH(QStringList, told);

    Zoom zoom(stored, kMarquo);
    for (const QChar event : events) {
        // All three notches come in one call; three calls of one notch each would be separate
        // turns and not test the single announcement.
        if (event == u'w')
            zoom.controller.onWheel(3 * ZoomController::WHEEL_NOTCH);
        else if (event == u'r')
            zoom.controller.onRoomChanged();
        else
            zoom.press(QString(event));
    }
    QCOMPARE(zoom.view.announced, told);
}

// Runs the tests without creating an application object; they call the controller directly and
// need no event loop. The moc include below belongs here because the Q_OBJECT class is defined in
// this source file and not in a header.
QTEST_APPLESS_MAIN(tst_ZoomController)
#include "tst_zoomcontroller.moc"
