/*
 * Holds the one table of keys for both programs and derives from it what the windows bind and what
 * the reader is told. keysOf filters the table by program, and keyOf and keysList work on that
 * filtered list, so an action name may stand for different entries in the two programs. giveKey
 * puts a key on a button and in its tooltip. The order of the table matters: it is the order of
 * the list of keys, and the first of several keys for an action is the one keyOf returns.
 */
#include "controls/keys.h"

#include <QAbstractButton>
#include <QStringList>

#include <algorithm>
#include <cstring>

namespace {

constexpr QKeyCombination ctrl(Qt::Key key)
{
    return QKeyCombination(Qt::ControlModifier, key);
}
constexpr QKeyCombination alt(Qt::Key key)
{
    return QKeyCombination(Qt::AltModifier, key);
}
constexpr QKeyCombination shift(Qt::Key key)
{
    return QKeyCombination(Qt::ShiftModifier, key);
}

} // namespace

const QList<KeyUse> &keyTable()
{
    using enum Program;
    // Built at the first call and kept until the program ends, so references to it stay good.
    // Entries of one action must stand next to each other, with the same words, for keysList to
    // join them on one line. A key may serve twice if the programs differ: F7 is Slower in Marquo
    // and Stop Reading in Pagrando.
    static const QList<KeyUse> table = {
        { Pagrando, "pageBack", alt(Qt::Key_Left), "the page before" },
        { Pagrando, "pageOn", alt(Qt::Key_Right), "the next page" },
        { Pagrando, "speed1", alt(Qt::Key_1), "Speed (1)" },
        { Pagrando, "speed2", alt(Qt::Key_2), "Speed (2)" },
        { Pagrando, "speed3", alt(Qt::Key_3), "Speed (3)" },
        { Pagrando, "speed4", alt(Qt::Key_4), "Speed (4)" },
        { Pagrando, "speed5", alt(Qt::Key_5), "Speed (5)" },
        { Pagrando, "speed6", alt(Qt::Key_6), "Speed (6)" },
        { Marquo, "load", ctrl(Qt::Key_O), "Load" },
        { Marquo, "start", Qt::Key_F5, "Start" },
        { Marquo, "pause", Qt::Key_F6, "Pause" },
        { Marquo, "slower", Qt::Key_F7, "Slower" },
        { Marquo, "faster", Qt::Key_F8, "Faster" },
        { Pagrando, "start", Qt::Key_F5, "Start Reading" },
        { Pagrando, "pause", Qt::Key_F6, "Pause Reading" },
        { Pagrando, "stop", Qt::Key_F7, "Stop Reading" },
        { Pagrando, "load", ctrl(Qt::Key_O), "Load Text File" },
        { Pagrando, "readAloud", Qt::Key_F8, "read aloud, or stop reading aloud" },
        { Pagrando, "wordEnds", Qt::Key_F4, "pages end at whole words, or anywhere" },
        { Pagrando, "voiceFaster", alt(Qt::Key_Up), "the voice faster" },
        { Pagrando, "voiceSlower", alt(Qt::Key_Down), "the voice slower" },
        // Qt's menu bar takes the keyboard on Alt alone; F10 is the key the desktop knows too.
        { Pagrando, "menu", Qt::Key_F10, "the Reading Speed menu" },
        // F5 starts from the beginning, Shift+F5 from where the reader stopped, as a slide show
        // starts from the first slide or from the one shown.
        { Both, "resume", shift(Qt::Key_F5), "go on from where I stopped" },
        { Both, "whereAmI", ctrl(Qt::Key_I), "where am I" },
        { Both, "zoomIn", ctrl(Qt::Key_Plus), "zoom in" },
        { Both, "zoomIn", ctrl(Qt::Key_Equal), "zoom in" },
        { Both, "zoomOut", ctrl(Qt::Key_Minus), "zoom out" },
        { Both, "zoomReset", ctrl(Qt::Key_0), "normal size" },
        { Both, "zoomFit", ctrl(Qt::Key_9), "fit the screen" },
        // Ctrl+V stays the boxes' own paste.
        { Both, "pasteText", QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_V),
            "read the text on the clipboard" },
        { Both, "cancelLoad", Qt::Key_Escape, "stop loading a file" },
        { Both, "colours", Qt::Key_F9, "light on dark colours, or back" },
        { Both, "quit", ctrl(Qt::Key_Q), "quit" },
        // Help's key on every desktop.
        { Both, "keys", Qt::Key_F1, "the list of keys" },
    };
    return table;
}

QList<KeyUse> keysOf(Program program)
{
    QList<KeyUse> keys;
    for (const KeyUse &use : keyTable()) {
        // Program's values are bits: Both is 3, so it shares a bit with Marquo (1) and with
        // Pagrando (2).
        if (int(use.program) & int(program))
            keys.append(use);
    }
    return keys;
}

QKeyCombination keyOf(Program program, const char *action)
{
    for (const KeyUse &use : keysOf(program)) {
        // Compares the characters, as equal literals need not share an address.
        if (std::strcmp(use.action, action) == 0)
            return use.key;
    }
    // qFatal ends the program, so a misspelt action shows itself the first time it is looked up.
    qFatal("no key for %s", action);
    return {};
}

QString keyName(QKeyCombination key)
{
    // The sign is replaced by its place at the end, since a search for "+" would also find the
    // separators: "Ctrl++" loses its last character and becomes "Ctrl+Plus".
    QString name = QKeySequence(key).toString(QKeySequence::PortableText);
    // Qt writes "Ctrl++" and "Ctrl+-"; the documents name the keys.
    if (key.key() == Qt::Key_Plus)
        name.replace(name.size() - 1, 1, QStringLiteral("Plus"));
    else if (key.key() == Qt::Key_Minus)
        name.replace(name.size() - 1, 1, QStringLiteral("Minus"));
    return name;
}

QString keysDescription(Program program)
{
    return QStringLiteral("Press %1 for the list of keys.").arg(keyName(keyOf(program, "keys")));
}

QStringList keysList(Program program)
{
    QStringList lines;
    const QList<KeyUse> keys = keysOf(program);
    for (qsizetype i = 0; i < keys.size(); ++i) {
        QStringList names { keyName(keys[i].key) };
        // Takes in the entries that follow with the same action, moving i along so that the outer
        // loop does not list them again. The two zoomIn entries become "Ctrl+Plus, Ctrl+=: zoom
        // in".
        while (i + 1 < keys.size() && std::strcmp(keys[i + 1].action, keys[i].action) == 0)
            names.append(keyName(keys[++i].key));
        lines.append(
            names.join(QLatin1String(", ")) + QLatin1String(": ") + QLatin1String(keys[i].words));
    }
    return lines;
}

// Call this once the caption is set: the tooltip copies it as it is now, and
// QAbstractButton::setText clears a shortcut given before. The table must have a "colours" entry,
// as the search result is used without a check.
void giveKey(QAbstractButton *button, QKeyCombination key)
{
    button->setShortcut(QKeySequence(key));
    // The colours' key too, on a line of its own: a reader who needs it may not find it else.
    const KeyUse colours = *std::find_if(keyTable().cbegin(), keyTable().cend(),
        [](const KeyUse &use) { return std::strcmp(use.action, "colours") == 0; });
    // All four values go in by one call to arg, so a percent sign in a caption is not taken for a
    // placeholder. Marquo's Load gives "Load (Ctrl+O)" above "F9: light on dark colours, or back".
    button->setToolTip(
        QStringLiteral("%1 (%2)\n%3: %4")
            .arg(button->text().trimmed(), QKeySequence(key).toString(QKeySequence::NativeText),
                QKeySequence(colours.key).toString(QKeySequence::NativeText),
                QLatin1String(colours.words)));
}
