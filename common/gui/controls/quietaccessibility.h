#pragma once

class QObject;

// A box whose text moves several times a second would be read out without end; its text stays
// readable on demand.
void quietTextUpdates(QObject *object);
