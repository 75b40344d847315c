#include "controls/quietaccessibility.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QTest>

#include <memory>

// The filter of text updates as the programs run it: installed first, with no handler before it,
// so that what it lets through must go on to Qt's own path, which hands it to the platform's
// accessibility bridge. (tst_windowservices tries it in front of an earlier handler.) In a
// process of its own, since a filter once installed stays.
//
// Qt calls the update handler only while a screen reader listens, which no test machine has; the
// filter is called here as Qt would call it then. What goes on is seen from outside: Qt's
// QAccessible::updateAccessibility asks the event's object's accessible interface whether it is
// valid before anything else, and the objects' interfaces here note each question and which
// handler was installed at that moment.
class tst_QuietAccessibility : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void textUpdatesStopHereTheRestGoOn_data();
    void textUpdatesStopHereTheRestGoOn();

private:
    QAccessible::UpdateHandler m_filter = nullptr;
};

namespace {

QAccessible::UpdateHandler installedHandler()
{
    const QAccessible::UpdateHandler handler = QAccessible::installUpdateHandler(nullptr);
    QAccessible::installUpdateHandler(handler);
    return handler;
}

// Each time Qt's own path took up an event, and the handler installed then.
QList<QAccessible::UpdateHandler> arrivals;

class NotingInterface final : public QAccessibleObject
{
public:
    explicit NotingInterface(QObject *object) : QAccessibleObject(object) { }

    bool isValid() const override
    {
        arrivals.append(installedHandler());
        return QAccessibleObject::isValid();
    }
    QAccessibleInterface *parent() const override { return nullptr; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessible::State state() const override { return {}; }
    QAccessible::Role role() const override { return QAccessible::EditableText; }
    QString text(QAccessible::Text) const override { return {}; }
};

QAccessibleInterface *notingInterface(const QString &, QObject *object)
{
    return new NotingInterface(object);
}

// The objects the events are about.
QObject *quietObject()
{
    static QObject object;
    return &object;
}

QObject *loudObject()
{
    static QObject object;
    return &object;
}

// An event of `type` about `object`, of the class Qt sends it as.
std::unique_ptr<QAccessibleEvent> eventOf(int type, QObject *object)
{
    switch (type) {
    case QAccessible::TextUpdated:
        return std::make_unique<QAccessibleTextUpdateEvent>(
            object, 0, QString(), QStringLiteral("tick"));
    case QAccessible::ValueChanged:
        return std::make_unique<QAccessibleValueChangeEvent>(object, QStringLiteral("tick"));
    default:
        return std::make_unique<QAccessibleEvent>(object, QAccessible::Event(type));
    }
}

} // namespace

void tst_QuietAccessibility::initTestCase()
{
    QAccessible::installFactory(notingInterface);
    QVERIFY(!installedHandler());
    quietTextUpdates(quietObject());
    m_filter = installedHandler();
    QVERIFY2(m_filter, "no filter was installed");
}

void tst_QuietAccessibility::textUpdatesStopHereTheRestGoOn_data()
{
    QTest::addColumn<bool>("quiet");
    QTest::addColumn<int>("type"); // QAccessible::Event
    QTest::addColumn<bool>("handedOn");

    QTest::newRow("quiet box: text updated, kept back")
        << true << int(QAccessible::TextUpdated) << false;
    QTest::newRow("quiet box: value changed, kept back")
        << true << int(QAccessible::ValueChanged) << false;
    QTest::newRow("quiet box: name changed, kept back")
        << true << int(QAccessible::NameChanged) << false;
    QTest::newRow("quiet box: focus, handed on") << true << int(QAccessible::Focus) << true;
    QTest::newRow("other object: text updated, handed on")
        << false << int(QAccessible::TextUpdated) << true;
}

void tst_QuietAccessibility::textUpdatesStopHereTheRestGoOn()
{
    QFETCH(bool, quiet);
    QFETCH(int, type);
    QFETCH(bool, handedOn);

    const std::unique_ptr<QAccessibleEvent> event
        = eventOf(type, quiet ? quietObject() : loudObject());
    arrivals.clear();
    m_filter(event.get());
    if (handedOn) {
        // Taken up by Qt's own path once, with no handler installed: so it went on to the
        // platform's bridge, and not back into the filter.
        QCOMPARE(arrivals.size(), 1);
        QVERIFY(!arrivals.first());
    } else {
        QCOMPARE(arrivals.size(), 0);
    }
    // Either way the filter is in its place again for the next update.
    QVERIFY(installedHandler() == m_filter);
}

QTEST_MAIN(tst_QuietAccessibility)
#include "tst_quietaccessibility.moc"
