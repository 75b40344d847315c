// A program's store at its simplest, for tst_readingplaces to run several at once:
//   store_writer PROGRAM BOOK PLACE KEY VALUE
// reads PROGRAM's settings and state as a window does when it opens, says "ready", and when a
// line comes on its input remembers PLACE for the file BOOK and sets KEY to VALUE, as a window
// does when it closes.
#include "files/filestamp.h"
#include "store/readingplaces.h"
#include "store/storefile.h"

#include <QStringList>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc != 6)
        return 2;
    const auto arg = [argv](int i) {
        return QString::fromLocal8Bit(argv[i]);
    };
    StoreFile settings = StoreFile::settings(arg(1));
    StoreFile state = StoreFile::state(arg(1));
    ReadingPlaces places(state);
    const FileStamp book = stampOf(arg(2));
    if (!book.isValid())
        return 2;
    // What the window reads when it opens, before the other copies write.
    places.placeOf(book);
    settings.value(arg(4));
    std::puts("ready");
    std::fflush(stdout);
    char line[16];
    if (!std::fgets(line, sizeof line, stdin))
        return 2;
    places.remember(book, arg(3).toLongLong());
    settings.setValue(arg(4), arg(5));
    return 0;
}
