#pragma once

class QObject;

// Screen readers are not told of each change of `object`'s text: a box whose text moves several
// times a second would otherwise be read out without end. Its text stays readable on demand.
void quietTextUpdates(QObject *object);
