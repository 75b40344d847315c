#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>
#include <QStringList>

class QAbstractButton;

// The windows bind their keys from one table, which the list of keys, the README and the manual
// pages tell in full.
enum class Program { Marquo = 1, Pagrando = 2, Both = 3 };

struct KeyUse
{
    Program program;
    const char *action; // what the window binds, e.g. "start"
    QKeyCombination key;
    const char *words; // e.g. "Start Reading", after the key in the list of keys
};

// In the order the list of keys tells them.
const QList<KeyUse> &keyTable();
// Its own and both programs'.
QList<KeyUse> keysOf(Program program);
// The table must have it.
QKeyCombination keyOf(Program program, const char *action);
// As the documents write it: "Ctrl+O", "Alt+Right", "Ctrl+Plus".
QString keyName(QKeyCombination key);
// "Press F1 for the list of keys.": short, as a box says it before what it shows.
QString keysDescription(Program program);
// "Ctrl+O: Load", a line an action.
QStringList keysList(Program program);

// The key presses `button` anywhere in its window; its tooltip, which screen readers take for
// its description, names the key, and on a second line the colours' key.
void giveKey(QAbstractButton *button, QKeyCombination key);
