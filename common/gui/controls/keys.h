#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>
#include <QStringList>

class QAbstractButton;

// Every key of both programs, in one table: what each does, the key, and the words that tell it
// in the list of keys. The windows bind their keys from it; tests check that no two
// actions of a program share a key, that none is a key a text box edits with, and that the
// README and the manual pages name every one.
enum class Program { Marquo = 1, Pagrando = 2, Both = 3 };

struct KeyUse
{
    Program program;
    const char *action; // what the window binds, e.g. "start"
    QKeyCombination key;
    const char *words; // e.g. "Start Reading", after the key in the list of keys
};

// The table, in the order the list of keys tells it.
const QList<KeyUse> &keyTable();
// The keys of `program` (its own and both programs'), in the table's order.
QList<KeyUse> keysOf(Program program);
// The key of `action` in `program`; the table must have it.
QKeyCombination keyOf(Program program, const char *action);
// The key as the documents write it: "Ctrl+O", "Alt+Right", "Ctrl+Plus", "Ctrl+=".
QString keyName(QKeyCombination key);
// "Press F1 for the list of keys.": a text box's description, read out when the box takes the
// focus, short so that what the box shows next is heard soon after.
QString keysDescription(Program program);
// "Ctrl+O: Load", one line for each action of `program`, in the table's order: the list of keys.
QStringList keysList(Program program);

// Gives `button` a key that works anywhere in its window (and not while a dialog is up over
// it): the key presses the button, which shows itself pressed for a moment and then acts as if
// clicked. The button's tooltip names the key, as in "Start (F5)", and on a second line the key
// of the colours, "F9: light on dark colours, or back"; screen readers learn the key both as the
// button's key binding and from the tooltip, which is its description.
void giveKey(QAbstractButton *button, QKeyCombination key);
