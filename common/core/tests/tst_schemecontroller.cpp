/*
 * Drives SchemeController through a fake view and a fake store, and checks what it paints,
 * announces and writes. Each test puts the stored setting in place, makes the controller and calls
 * onOpen() once; one then checks the opening itself, the other calls onSwitch() a number of times.
 * The fakes keep what they are given in lists, so the order and number of the calls are compared
 * too.
 */
#include "colours/schemecontroller.h"
#include "testing/fakestore.h"

#include <QTest>

namespace {

// Remembers every scheme the controller painted the window in, and what it told.
class FakeSchemeView final : public SchemeView
{
public:
    QList<ColourScheme> applied;
    QStringList told;

    void applyScheme(ColourScheme scheme) override { applied.append(scheme); }
    void announce(const QString &words) override { told.append(words); }
};

} // namespace

class tst_SchemeController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void opensInTheStoredScheme_data();
    void opensInTheStoredScheme();
    void switches_data();
    void switches();
};

void tst_SchemeController::opensInTheStoredScheme_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<ColourScheme>("scheme");

    const ColourScheme normal = ColourScheme::Normal, dark = ColourScheme::LightOnDark;
    // A null string stands for no entry at all: the tests then leave the key out of the store.
    QTest::newRow("nothing stored: normal") << QString() << normal;
    QTest::newRow("light on dark, as the settings file gives it")
        << QStringLiteral("light-on-dark") << dark;
    // Blanks around the value are forgiven, but its case is not, as the row in capitals shows.
    QTest::newRow("blanks around it") << QStringLiteral(" light-on-dark ") << dark;
    QTest::newRow("normal") << QStringLiteral("normal") << normal;
    QTest::newRow("in capitals: not ours") << QStringLiteral("LIGHT-ON-DARK") << normal;
    QTest::newRow("something else") << QStringLiteral("dark") << normal;
    QTest::newRow("empty") << QStringLiteral("") << normal;
}

void tst_SchemeController::opensInTheStoredScheme()
{
    QFETCH(QString, stored);
    QFETCH(ColourScheme, scheme);

    FakeSchemeView view;
    FakeStore store;
    // Done before the controller is made, so the value is there whenever the controller reads it.
    if (!stored.isNull())
        store.stored.insert(QStringLiteral("colours"), stored);
    SchemeController controller(view, store);
    controller.onOpen();
    QCOMPARE(controller.scheme(), scheme);
    // The window is built in its normal colours: it is told only of the other scheme, and
    // nothing is announced or written as it opens.
    QCOMPARE(view.applied,
        scheme == ColourScheme::Normal ? QList<ColourScheme>() : QList<ColourScheme> { scheme });
    QVERIFY(view.told.isEmpty());
    QVERIFY(store.written.isEmpty());
}

void tst_SchemeController::switches_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("presses");
    QTest::addColumn<QList<ColourScheme>>("applied"); // after opening
    QTest::addColumn<QStringList>("told");
    QTest::addColumn<QStringList>("written");

    const ColourScheme normal = ColourScheme::Normal, dark = ColourScheme::LightOnDark;
    QTest::newRow("from normal to light on dark")
        << QString() << 1 << QList<ColourScheme> { dark } << QStringList { "Light on dark colours" }
        << QStringList { "light-on-dark" };
    // The second press starts from the scheme the first one set; each press paints, announces and
    // writes once.
    QTest::newRow("and back") << QString() << 2 << QList<ColourScheme> { dark, normal }
                              << QStringList { "Light on dark colours", "Normal colours" }
                              << QStringList { "light-on-dark", "normal" };
    QTest::newRow("from a stored light on dark")
        << QStringLiteral("light-on-dark") << 1 << QList<ColourScheme> { normal }
        << QStringList { "Normal colours" } << QStringList { "normal" };
    // An unknown value opens as normal, so the first press goes to light on dark, and only that
    // press writes over the setting.
    QTest::newRow("a broken setting is replaced by a switch")
        << QStringLiteral("purple") << 1 << QList<ColourScheme> { dark }
        << QStringList { "Light on dark colours" } << QStringList { "light-on-dark" };
}

void tst_SchemeController::switches()
{
    QFETCH(QString, stored);
    QFETCH(int, presses);
    QFETCH(QList<ColourScheme>, applied);
    QFETCH(QStringList, told);
    QFETCH(QStringList, written);

    FakeSchemeView view;
    FakeStore store;
    if (!stored.isNull())
        store.stored.insert(QStringLiteral("colours"), stored);
    SchemeController controller(view, store);
    controller.onOpen();
    // Drops what onOpen() painted: with light on dark stored, the list would otherwise be dark,
    // then normal. The announcements and writes are not cleared, so any made on opening would fail
    // the comparisons below.
    view.applied.clear();
    for (int i = 0; i < presses; ++i)
        controller.onSwitch();
    QCOMPARE(view.applied, applied);
    QCOMPARE(view.told, told);
    QStringList values;
    // Every write must go to the key the setting is read from; the values are gathered apart to
    // compare their order.
    for (const auto &[key, value] : store.written) {
        QCOMPARE(key, QStringLiteral("colours"));
        values.append(value);
    }
    QCOMPARE(values, written);
    // last() needs a list that is not empty, so each row must expect at least one scheme.
    QCOMPARE(controller.scheme(), applied.last());
}

QTEST_APPLESS_MAIN(tst_SchemeController)
#include "tst_schemecontroller.moc"
