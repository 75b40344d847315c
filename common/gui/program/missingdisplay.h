#pragma once

// Before the QApplication: with no display Qt aborts, dumps core and advises a reinstall; the
// program says in one line what was tried and how to give a display, and ends with status 1;
// a platform that fails otherwise has Qt's own messages told first.
void handleMissingDisplay(int argc, char **argv);
