/*
 * Walks the table that keysOf returns for each program and checks it against its neighbours: the
 * other entries, the editing keys of a text box, the README and man pages, and the list and
 * sentence built for the reader. The tests share no state, so they can run in any order. They do
 * share keyName: the document and list tests search for exactly the spelling it returns, and
 * names() pins that spelling with fixed examples. A key added to the table therefore has to be
 * added to the README and that program's man page too.
 */
#include "controls/keys.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>

// The one table of keys: what it may hold, and the documents that must agree with it.
class tst_Keys : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest does not run a slot ending in _data as a test, so this one serves as a helper that
    // the other data slots call to get one row per program.
    void programs_data();
    void noTwoActionsShareAKey_data() { programs_data(); }
    void noTwoActionsShareAKey();
    void noKeyEditsABox_data() { programs_data(); }
    void noKeyEditsABox();
    void documentsNameEveryKey_data();
    void documentsNameEveryKey();
    void names_data();
    void names();
    void listAndDescription_data() { programs_data(); }
    void listAndDescription();
};

void tst_Keys::programs_data()
{
    QTest::addColumn<Program>("program");
    QTest::newRow("Marquo") << Program::Marquo;
    QTest::newRow("Pagrando") << Program::Pagrando;
}

// The same key may be listed twice if both entries carry the same action; only a second, different
// action fails.
void tst_Keys::noTwoActionsShareAKey()
{
    QFETCH(Program, program);
    QHash<QKeyCombination, QString> actions;
    for (const KeyUse &use : keysOf(program)) {
        const QString action = QLatin1String(use.action);
        const auto there = actions.constFind(use.key);
        // The message looks the iterator up again because a key met for the first time has no
        // earlier action to dereference.
        QVERIFY2(there == actions.cend() || *there == action,
            qPrintable(
                QStringLiteral("%1 is both %2 and %3")
                    .arg(keyName(use.key), there == actions.cend() ? QString() : *there, action)));
        actions.insert(use.key, action);
    }
}

void tst_Keys::noKeyEditsABox()
{
    QFETCH(Program, program);
    // The order matters: the first six, A to Y, are also the ones refused with Ctrl below, so a
    // new entry belongs after them unless Ctrl with it edits too.
    const QList<Qt::Key> editing = { Qt::Key_A, Qt::Key_C, Qt::Key_V, Qt::Key_X, Qt::Key_Z,
        Qt::Key_Y, Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_Home, Qt::Key_End,
        Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Insert };
    for (const KeyUse &use : keysOf(program)) {
        const Qt::KeyboardModifiers modifiers = use.key.keyboardModifiers();
        const QString name = keyName(use.key);
        // Anything the boxes type: a printable key alone or with Shift.
        const bool printable
            = use.key.key() >= Qt::Key_Space && use.key.key() <= Qt::Key_AsciiTilde;
        // Some modifier besides Shift must remain: Shift+A leaves none and fails, Ctrl+O leaves
        // Ctrl and passes.
        QVERIFY2(!printable || (modifiers & ~Qt::ShiftModifier), qPrintable(name));
        // Catches the editing keys that print nothing: Left or Shift+Home fails, while Alt+Right
        // passes.
        QVERIFY2(!(modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier)
                || !editing.contains(use.key.key()),
            qPrintable(name));
        // Ctrl with the boxes' own select-all, copy, paste, cut, undo and redo, and
        // Ctrl+Shift+Z, redo too. Ctrl+Shift+V is no box's: the windows read the clipboard with it.
        QVERIFY2(modifiers != Qt::ControlModifier || !editing.first(6).contains(use.key.key()),
            qPrintable(name));
        QVERIFY2(
            modifiers != (Qt::ControlModifier | Qt::ShiftModifier) || use.key.key() != Qt::Key_Z,
            qPrintable(name));
        // Refused whatever the modifiers, unlike the keys above.
        QVERIFY2(
            use.key.key() != Qt::Key_Tab && use.key.key() != Qt::Key_Backtab, qPrintable(name));
    }
}

void tst_Keys::documentsNameEveryKey_data()
{
    QTest::addColumn<Program>("program");
    QTest::addColumn<QString>("document");
    const QString top = QStringLiteral(READING_AIDS_SOURCE_DIR);
    QTest::newRow("README, Marquo") << Program::Marquo << top + QStringLiteral("/README.md");
    QTest::newRow("README, Pagrando") << Program::Pagrando << top + QStringLiteral("/README.md");
    // The man pages are read as their .in sources, so the keys must be spelled out there.
    QTest::newRow("man Marquo") << Program::Marquo << top + QStringLiteral("/crawl/Marquo.1.in");
    QTest::newRow("man Pagrando") << Program::Pagrando
                                  << top + QStringLiteral("/pager/Pagrando.1.in");
}

void tst_Keys::documentsNameEveryKey()
{
    QFETCH(Program, program);
    QFETCH(QString, document);
    QFile file(document);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(document));
    const QString text = QString::fromUtf8(file.readAll());
    for (const KeyUse &use : keysOf(program)) {
        const QString name = keyName(use.key);
        // The name must stand alone: F1 is not found inside F10 or Ctrl+F1. Escaping makes the
        // plus in Ctrl+O a literal character.
        const QRegularExpression named(
            QStringLiteral("(?<![\\w+])%1(?![\\w+=])").arg(QRegularExpression::escape(name)));
        QVERIFY2(text.contains(named),
            qPrintable(QStringLiteral("%1 does not name %2 (%3)")
                           .arg(document, name, QLatin1String(use.words))));
    }
}

void tst_Keys::names_data()
{
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<QString>("name");
    QTest::newRow("Ctrl and a letter")
        << QKeyCombination(Qt::ControlModifier, Qt::Key_O) << "Ctrl+O";
    QTest::newRow("a function key") << QKeyCombination(Qt::Key_F5) << "F5";
    QTest::newRow("Alt and an arrow")
        << QKeyCombination(Qt::AltModifier, Qt::Key_Right) << "Alt+Right";
    QTest::newRow("plus by its name")
        << QKeyCombination(Qt::ControlModifier, Qt::Key_Plus) << "Ctrl+Plus";
    QTest::newRow("minus by its name")
        << QKeyCombination(Qt::ControlModifier, Qt::Key_Minus) << "Ctrl+Minus";
    QTest::newRow("equals as it is")
        << QKeyCombination(Qt::ControlModifier, Qt::Key_Equal) << "Ctrl+=";
}

void tst_Keys::names()
{
    QFETCH(QKeyCombination, key);
    QFETCH(QString, name);
    QCOMPARE(keyName(key), name);
}

void tst_Keys::listAndDescription()
{
    // The description is one short sentence with one key in it, the list's; the list has every
    // key, each action on one line.
    QFETCH(Program, program);
    const QString description = keysDescription(program);
    QCOMPARE(description, QStringLiteral("Press F1 for the list of keys."));
    const QStringList list = keysList(program);
    QStringList actions;
    for (const KeyUse &use : keysOf(program)) {
        const QString name = keyName(use.key);
        // Takes the part before the colon and compares whole names: "Ctrl+Plus, Ctrl+=: zoom in"
        // yields Ctrl+Plus and Ctrl+=, so F1 never matches a line for F10.
        const auto lines = std::count_if(list.cbegin(), list.cend(), [&](const QString &line) {
            return line.split(QLatin1String(": "))
                .first()
                .split(QLatin1String(", "))
                .contains(name);
        });
        QVERIFY2(lines == 1, qPrintable(name));
        if (!actions.contains(QLatin1String(use.action)))
            actions.append(QLatin1String(use.action));
    }
    // Keys of one action count once here, so a stray line naming no key makes the list too long.
    QCOMPARE(list.size(), actions.size());
    QVERIFY(list.contains(QStringLiteral("Ctrl+Plus, Ctrl+=: zoom in")));
    QVERIFY(list.contains(QStringLiteral("F1: the list of keys")));
}

QTEST_APPLESS_MAIN(tst_Keys)
#include "tst_keys.moc"
