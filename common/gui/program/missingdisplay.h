#pragma once

// Call first in main, before the QApplication is made. Should Qt then find no display to show
// the program's window on (none given, one that cannot be reached, a -platform that does not
// exist), the program says so in one line on stderr, naming what was tried and how to give a
// display, and ends with status 1: not with Qt's abort, its core dump and its advice to reinstall.
// Should the platform fail otherwise (a library it needs does not load, say), Qt's own messages
// are told, then one line of the program's, and it ends with status 1 too.
void handleMissingDisplay(int argc, char **argv);
