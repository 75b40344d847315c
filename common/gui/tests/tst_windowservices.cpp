/*
 * Checks the building blocks the windows share: lengths in twips, colour contrast, the sans serif
 * font, the button's bevel, the accessibility filter, the two colour schemes and the focus ring.
 * Plain functions are called and their results compared; widgets are built inside the test,
 * painted into an image and probed at chosen pixels, so a change of a bevel's or ring's geometry
 * has to be matched by the coordinates here. The tests share no widgets. What outlives a test is
 * the process-wide accessibility handler and the list of events recorded through it, which one
 * test alone uses.
 */
#include "controls/colours.h"
#include "controls/fonts.h"
#include "controls/graphicalbutton.h"
#include "controls/quietaccessibility.h"
#include "controls/twips.h"
#include "look/focuscanvas.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QPixmap>
#include <QTest>

// Qt Test runs the private slots in the order they are declared. A slot ending in _data fills a
// table for its namesake, which then runs once per row and fetches the columns by name and type. A
// failed check leaves the slot at once, so the steps after it are skipped for that row.
class tst_WindowServices : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void twips();
    void contrast_data();
    void contrast();
    void readableText_data();
    void readableText();
    void sansSerifIsAMetricMatch();
    void buttonFaceIsExactlyItsColour();
    void buttonBevelKeepsItsShareWhenScaled_data();
    void buttonBevelKeepsItsShareWhenScaled();
    void quietBoxSendsNoTextUpdates();
    void lightOnDarkKeepsEachHue_data();
    void lightOnDarkKeepsEachHue();
    void popupsLightOnDarkReadAt7_data();
    void popupsLightOnDarkReadAt7();
    void backFromLightOnDarkExactly();
    void ringFollowsTheWindowsFocus();
};

void tst_WindowServices::twips()
{
    // Fifteen twips make one pixel, in positions and sizes alike: 4680 / 15 = 312, and the
    // rectangle's 2040, 1920, 12135 and 675 become 136, 128, 809 and 45.
    QCOMPARE(fromTwips(15), 1);
    QCOMPARE(fromTwips(4680), 312);
    QCOMPARE(twipsRect(2040, 1920, 12135, 675), QRect(136, 128, 809, 45));
}

void tst_WindowServices::contrast_data()
{
    QTest::addColumn<QColor>("a");
    QTest::addColumn<QColor>("b");
    QTest::addColumn<double>("ratio");

    // The ratio is (lighter + 0.05) / (darker + 0.05) in relative luminance, so black on white
    // gives 1.05 / 0.05 = 21, the largest there is, and two equal colours give 1, the smallest.
    // The window blue has a luminance of about 0.2725: 0.3225 / 0.05 = 6.45.
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    QTest::newRow("same colour") << QColor(128, 128, 255) << QColor(128, 128, 255) << 1.0;
    QTest::newRow("order does not matter") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
    QTest::newRow("black on the window blue") << QColor(Qt::black) << QColor(128, 128, 255) << 6.45;
    QTest::newRow("white on pale yellow") << QColor(Qt::white) << QColor(255, 255, 128) << 1.06;
}

void tst_WindowServices::contrast()
{
    QFETCH(QColor, a);
    QFETCH(QColor, b);
    QFETCH(double, ratio);
    // The table's ratios are rounded to two places, so an exact comparison would fail: white on
    // pale yellow is nearer 1.057 than 1.06. On failure the ratio found is printed.
    QVERIFY2(
        qAbs(contrastRatio(a, b) - ratio) < 0.01, qPrintable(QString::number(contrastRatio(a, b))));
}

void tst_WindowServices::readableText_data()
{
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("preferred");
    QTest::addColumn<QColor>("used");

    // The preferred colour is kept when it reaches 7:1 on the background, else black takes its
    // place. White on this yellow has only 1.06:1 and gives way, while 0x20 grey has about 15:1
    // and stays. The last row's grey of 90 on light green comes to about 5.4:1, legible but still
    // too low.
    QTest::newRow("light theme's black stays")
        << QColor(255, 255, 128) << QColor(Qt::black) << QColor(Qt::black);
    QTest::newRow("dark theme's white gives way")
        << QColor(255, 255, 128) << QColor(Qt::white) << QColor(Qt::black);
    QTest::newRow("near-black with enough contrast stays")
        << QColor(255, 255, 128) << QColor(0x20, 0x20, 0x20) << QColor(0x20, 0x20, 0x20);
    QTest::newRow("grey below 7:1 gives way")
        << QColor(128, 255, 128) << QColor(90, 90, 90) << QColor(Qt::black);
}

void tst_WindowServices::readableText()
{
    QFETCH(QColor, background);
    QFETCH(QColor, preferred);
    QFETCH(QColor, used);
    QCOMPARE(readableTextColor(background, preferred), used);
}

void tst_WindowServices::sansSerifIsAMetricMatch()
{
    // Without the original face, one of the sans faces that Debian ships must be picked.
    const QFont font = sansSerifFont(9.75, true, true);
    QCOMPARE(font.pointSizeF(), 9.75);
    QVERIFY(font.bold());
    QVERIFY(font.italic());
    // QFont::family() gives only the family asked for; QFontInfo tells which one the system really
    // matched, and that one has to be in the list.
    const QString used = QFontInfo(font).family();
    QVERIFY2(sansSerifFamilies().contains(used), qPrintable(used));
}

void tst_WindowServices::buttonFaceIsExactlyItsColour()
{
    GraphicalButton button(QStringLiteral("Go"), QColor(255, 128, 128), sansSerifFont(9.75, true));
    button.resize(81, 33);
    const QImage image = button.grab().toImage();
    // Inside the bevel and away from the caption, the face shows its own colour.
    QCOMPARE(image.pixelColor(6, 6), QColor(255, 128, 128));
    // The mirror image of the first point: the last pixel of an 81 by 33 button is 80,32, so this
    // lies six pixels in from the bottom right as 6,6 does from the top left.
    QCOMPARE(image.pixelColor(74, 26), QColor(255, 128, 128));
    // The corners belong to the bevel's outer lines, white at the top left and black at the bottom
    // right while the button is up.
    QCOMPARE(image.pixelColor(0, 0), QColor(Qt::white));
    QCOMPARE(image.pixelColor(80, 32), QColor(Qt::black));
}

void tst_WindowServices::buttonBevelKeepsItsShareWhenScaled_data()
{
    QTest::addColumn<bool>("sunken");
    QTest::addColumn<QColor>("outerTopLeft");
    QTest::addColumn<QColor>("innerTopLeft");
    QTest::addColumn<QColor>("innerBottomRight");
    QTest::addColumn<QColor>("outerBottomRight");

    const QColor face(255, 128, 128), grey(128, 128, 128);
    // Listed from the top left edge inwards, then out to the bottom right. Pressing reverses the
    // order: white, face, grey, black becomes black, grey, face, white.
    QTest::newRow("raised") << false << QColor(Qt::white) << face << grey << QColor(Qt::black);
    QTest::newRow("pressed") << true << QColor(Qt::black) << grey << face << QColor(Qt::white);
}

void tst_WindowServices::buttonBevelKeepsItsShareWhenScaled()
{
    QFETCH(bool, sunken);
    QFETCH(QColor, outerTopLeft);
    QFETCH(QColor, innerTopLeft);
    QFETCH(QColor, innerBottomRight);
    QFETCH(QColor, outerBottomRight);

    // Painted on a surface of two screen pixels to one device-independent pixel, as on a screen
    // scaled twice over: each of the bevel's lines is two pixels wide.
    GraphicalButton button(QStringLiteral("Go"), QColor(255, 128, 128), sansSerifFont(9.75, true));
    button.resize(81, 33);
    button.setDown(sunken);
    // 162 by 66 screen pixels for an 81 by 33 button. The pixel ratio set on the surface makes the
    // painter scale up, so the button still draws in its own 81 by 33 coordinates.
    QPixmap surface(button.size() * 2);
    surface.setDevicePixelRatio(2);
    // A new pixmap's pixels are undefined until it is filled; anything the button left unpainted
    // would otherwise hold chance values.
    surface.fill(Qt::transparent);
    button.render(&surface);
    const QImage image = surface.toImage();
    const int right = image.width() - 1;
    const int bottom = image.height() - 1;
    // Both pixels of each line are probed, so a line only one pixel wide fails. From the left, 0
    // and 1 are the outer line and 2 and 3 the inner; from the right, with right = 161, they are
    // 161 and 160, then 159 and 158. Row 40 and column 80 keep clear of the corners, where lines
    // meet.
    for (const int d : { 0, 1 }) {
        QCOMPARE(image.pixelColor(d, 40), outerTopLeft);
        QCOMPARE(image.pixelColor(80, d), outerTopLeft);
        QCOMPARE(image.pixelColor(2 + d, 40), innerTopLeft);
        QCOMPARE(image.pixelColor(right - d, 40), outerBottomRight);
        QCOMPARE(image.pixelColor(80, bottom - d), outerBottomRight);
        QCOMPARE(image.pixelColor(right - 2 - d, 40), innerBottomRight);
    }
    // The same spot as 6,6 at normal scale: past the bevel and short of the caption.
    QCOMPARE(image.pixelColor(12, 12), QColor(255, 128, 128));
}

// Types of the events that got through the filter, in order of arrival. The test compares the
// whole list and nothing empties it, so another test that records here has to clear it first.
static QList<QAccessible::Event> seen;
// A plain function, since Qt takes the update handler as a bare function pointer, which a
// capturing lambda can't become.
static void record(QAccessibleEvent *event)
{
    seen.append(event->type());
}

void tst_WindowServices::quietBoxSendsNoTextUpdates()
{
    // The filter sits in front of whatever handled updates before it; take it out again to
    // feed it events directly, as Qt does only while a screen reader listens.
    QAccessible::installUpdateHandler(record);
    QLineEdit quiet;
    QLineEdit loud;
    // Has to come after record is installed, because the filter passes events on to the handler it
    // found in place.
    quietTextUpdates(&quiet);
    // Installing a handler returns the one before it, which is how the test gets hold of the
    // filter. Were it still record, no filter would have been put in front.
    const QAccessible::UpdateHandler filter = QAccessible::installUpdateHandler(nullptr);
    QVERIFY(filter && filter != record);

    QAccessibleTextUpdateEvent quietText(&quiet, 0, QString(), QStringLiteral("tick"));
    QAccessibleValueChangeEvent quietValue(&quiet, QStringLiteral("tick"));
    QAccessibleTextUpdateEvent loudText(&loud, 0, QString(), QStringLiteral("tick"));
    QAccessibleEvent quietFocus(&quiet, QAccessible::Focus);
    for (QAccessibleEvent *event : std::initializer_list<QAccessibleEvent *> {
             &quietText, &quietValue, &loudText, &quietFocus })
        filter(event);
    // Of the four events, the quiet box's text update and value change are dropped. The loud box's
    // text update shows that other widgets are left alone, and the quiet box's focus event that
    // only its text is silenced.
    QCOMPARE(seen, (QList<QAccessible::Event> { QAccessible::TextUpdated, QAccessible::Focus }));
    QAccessible::installUpdateHandler(nullptr);
}

void tst_WindowServices::lightOnDarkKeepsEachHue_data()
{
    QTest::addColumn<QColor>("fill");
    QTest::addColumn<int>("textRole");

    // Every fill either window paints, with the text it carries.
    QTest::newRow("the window and its labels") << kLightBlue << int(QPalette::WindowText);
    QTest::newRow("the text boxes") << kLightYellow << int(QPalette::Text);
    // The row carries the text role because both darkFill and lightText take it: light yellow is
    // tested as a text box above and again here as a button.
    for (const QColor &face : { kLightRed, kLightGreen, kLightYellow, kYellow, kGreen })
        QTest::addRow("a button of %s", qPrintable(face.name()))
            << face << int(QPalette::ButtonText);
}

void tst_WindowServices::lightOnDarkKeepsEachHue()
{
    QFETCH(QColor, fill);
    QFETCH(int, textRole);
    const QColor dark = darkFill(fill, textRole);
    const QColor text = lightText(textRole);
    // Dark in the fill's own hue, light letters on it at 7:1 or more, and the focus ring at 3:1.
    QCOMPARE(dark.hue(), fill.hue());
    QVERIFY2(dark.lightness() < 80, qPrintable(dark.name()));
    QVERIFY2(text.lightness() > 200, qPrintable(text.name()));
    QVERIFY2(contrastRatio(text, dark) >= kMinimumContrast,
        qPrintable(QString::number(contrastRatio(text, dark))));
    // The ring is held to 3:1 in both schemes, each time against the fill that scheme shows: the
    // dark one here, the original one below.
    QVERIFY(contrastRatio(focusRingColour(ColourScheme::LightOnDark), dark) >= 3);
    QVERIFY(contrastRatio(focusRingColour(ColourScheme::Normal), fill) >= 3);
}

void tst_WindowServices::popupsLightOnDarkReadAt7_data()
{
    QTest::addColumn<int>("group");
    QTest::newRow("active") << int(QPalette::Active);
    QTest::newRow("inactive") << int(QPalette::Inactive);
    QTest::newRow("disabled") << int(QPalette::Disabled);
}

void tst_WindowServices::popupsLightOnDarkReadAt7()
{
    QFETCH(int, group);
    // Built from the palette of the desktop the test runs on, so the colours have to hold up
    // whatever that palette brings along.
    const QPalette p = popupPalette(ColourScheme::LightOnDark, QApplication::palette());
    const auto g = QPalette::ColorGroup(group);
    // Each text role against every fill a style draws it on.
    const struct
    {
        QPalette::ColorRole text;
        QList<QPalette::ColorRole> fills;
    } pairs[] = {
        { QPalette::WindowText, { QPalette::Window, QPalette::Button, QPalette::Base } },
        { QPalette::Text, { QPalette::Base, QPalette::AlternateBase, QPalette::Window } },
        { QPalette::ButtonText, { QPalette::Button, QPalette::Window } },
        { QPalette::PlaceholderText, { QPalette::Base } },
        { QPalette::ToolTipText, { QPalette::ToolTipBase } },
        { QPalette::HighlightedText, { QPalette::Highlight } },
        { QPalette::BrightText, { QPalette::Button, QPalette::Window } },
        { QPalette::Link, { QPalette::Base, QPalette::Window } },
        { QPalette::LinkVisited, { QPalette::Base, QPalette::Window } },
    };
    // A palette holds separate colours for each group, so these 17 pairings are checked anew for
    // active, inactive and disabled. The message names the roles by number, as the loop stops at
    // the first pair that falls short.
    for (const auto &pair : pairs) {
        for (const QPalette::ColorRole fill : pair.fills) {
            const double ratio = contrastRatio(p.color(g, pair.text), p.color(g, fill));
            QVERIFY2(ratio >= kMinimumContrast,
                qPrintable(QStringLiteral("role %1 on %2: %3:1")
                               .arg(int(pair.text))
                               .arg(int(fill))
                               .arg(ratio)));
        }
    }
    // In the normal scheme, the desktop's own.
    QCOMPARE(popupPalette(ColourScheme::Normal, QApplication::palette()), QApplication::palette());
}

void tst_WindowServices::backFromLightOnDarkExactly()
{
    QWidget window;
    paintControl(&window, kLightBlue, QPalette::WindowText);
    auto *box = new QLineEdit(&window);
    paintControl(box, kLightYellow, QPalette::Text);
    auto *button
        = new GraphicalButton(QStringLiteral("Go"), kLightRed, sansSerifFont(9.75, true), &window);
    button->resize(81, 33);
    // Copies taken before any change of scheme; the way back is compared with these.
    const QPalette windowAsBuilt = window.palette(), boxAsBuilt = box->palette(),
                   buttonAsBuilt = button->palette();

    // Only the window is passed, yet the box and the button inside it have to change as well.
    paintInScheme(&window, ColourScheme::LightOnDark);
    QCOMPARE(box->palette().color(QPalette::Base), darkFill(kLightYellow, QPalette::Text));
    QCOMPARE(box->palette().color(QPalette::Text), lightText(QPalette::Text));
    // A selection in the box still reads: dark letters on light.
    QCOMPARE(
        box->palette().color(QPalette::HighlightedText), darkFill(kLightYellow, QPalette::Text));
    // The button paints its face in the dark colour.
    QCOMPARE(
        button->grab().toImage().pixelColor(12, 12), darkFill(kLightRed, QPalette::ButtonText));

    paintInScheme(&window, ColourScheme::Normal);
    QCOMPARE(window.palette(), windowAsBuilt);
    QCOMPARE(box->palette(), boxAsBuilt);
    QCOMPARE(button->palette(), buttonAsBuilt);
    // Equal palettes don't prove what is drawn, so the painted face is probed too.
    QCOMPARE(button->grab().toImage().pixelColor(12, 12), kLightRed);
}

void tst_WindowServices::ringFollowsTheWindowsFocus()
{
    QMainWindow window;
    auto *canvas = new FocusCanvas(&window);
    window.setCentralWidget(canvas);
    auto *first = new QLineEdit(canvas);
    first->setGeometry(20, 20, 100, 30);
    auto *second = new QLineEdit(canvas);
    second->setGeometry(20, 80, 100, 30);
    auto *elsewhere = new QLineEdit(&window);
    // In the same window but outside the canvas, so the focus can leave the canvas without leaving
    // the window.
    window.setMenuWidget(elsewhere);
    window.resize(300, 200);

    // Given the focus before the window shows: ringed once it shows.
    first->setFocus();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(canvas->ringed(), first);
    // Halfway along the first box and three pixels above its top edge at 20, within the ring at
    // its initial width.
    QCOMPARE(canvas->grab(QRect(70, 17, 1, 1)).toImage().pixelColor(0, 0), QColor(Qt::black));

    // Keyboard focus goes to a control only in the active window, so the window has to be active
    // before the focus is moved about.
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    second->setFocus();
    QTRY_COMPARE(canvas->ringed(), second);
    // Where it was, no ring; around the control with the focus, as wide and as coloured as set.
    canvas->setRing(6, Qt::white);
    const QImage shot = canvas->grab().toImage();
    // 200,150 lies clear of both boxes and shows the bare canvas, so an equal colour means that
    // nothing of the old ring is left.
    QCOMPARE(shot.pixelColor(70, 17), shot.pixelColor(200, 150));
    // The second box's top edge is at 80, so a ring six wide covers rows 74 to 79: row 74 is its
    // outermost line and row 73 is bare canvas again.
    QCOMPARE(shot.pixelColor(70, 74), QColor(Qt::white));
    QCOMPARE(shot.pixelColor(70, 73), shot.pixelColor(200, 150));
    // A control off the canvas has no ring.
    elsewhere->setFocus();
    QTRY_COMPARE(canvas->ringed(), nullptr);

    // The canvas goes with a control of its that has the focus: the control gives it up as it
    // goes, after the canvas's own part, which must no longer follow it (the sanitizers tell).
    second->setFocus();
    // Waits until the canvas really follows this box; deleted any sooner, it might have no focused
    // control to let go of.
    QTRY_COMPARE(canvas->ringed(), second);
    delete canvas;
    // The focus may be nowhere or have moved to the box that is left, but not rest on one deleted
    // with the canvas.
    QVERIFY(!QApplication::focusWidget() || QApplication::focusWidget() == elsewhere);
}

// Supplies main() with a QApplication, which widgets, fonts and palettes need. The moc file is
// included because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_WindowServices)
#include "tst_windowservices.moc"
