#include "text/graphemetext.h"

#include <QTest>

#include <unicode/uclean.h>

#include <cstdlib>

// GraphemeText when ICU cannot open its character break iterator. ICU takes all its memory
// through functions a program may replace before its first use of ICU: these fail every
// allocation while `failing` is set, so that opening the iterator fails as it would with no
// memory left. (ICU 72 survives that only once it has loaded its data: on the very first open
// it crashes. The test case opens one first.)
namespace {

bool failing = false;

void *allocate(const void *, size_t size)
{
    return failing ? nullptr : std::malloc(size);
}

void *reallocate(const void *, void *block, size_t size)
{
    return failing ? nullptr : std::realloc(block, size);
}

void release(const void *, void *block)
{
    std::free(block);
}

// Fails ICU's allocations while it lives.
struct IcuOutOfMemory
{
    IcuOutOfMemory() { failing = true; }
    ~IcuOutOfMemory() { failing = false; }
};

QStringList charactersOf(const GraphemeText &g)
{
    QStringList seen;
    g.forEachCharacter([&seen](QStringView c) { seen.append(c.toString()); });
    return seen;
}

} // namespace

class tst_GraphemeTextWithoutIcu : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void codePointsStandInForCharacters_data();
    void codePointsStandInForCharacters();
    void iteratorOpensOnceMemoryReturns();
};

void tst_GraphemeTextWithoutIcu::initTestCase()
{
    QCOMPARE(GraphemeText(QStringLiteral("e\u0301")).length(), 1);
}

void tst_GraphemeTextWithoutIcu::codePointsStandInForCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("characters");

    // What the fast path decides needs no ICU and stays as it is: CR LF is one character.
    QTest::newRow("plain letters and CR LF")
        << QStringLiteral("ab\r\nc") << QStringList { "a", "b", "\r\n", "c" };
    // The rest falls back to code points: an accent stands apart from its letter, but a
    // surrogate pair is never split.
    QTest::newRow("combining accent")
        << QStringLiteral("e\u0301x") << QStringList { "e", QStringLiteral("\u0301"), "x" };
    QTest::newRow("flag") << QStringLiteral("\U0001F1E9\U0001F1EA")
                          << QStringList { QStringLiteral("\U0001F1E9"),
                                 QStringLiteral("\U0001F1EA") };
    QTest::newRow("lone surrogates") << QString(QChar(0xD800)) + QStringLiteral("a")
            + QChar(0xDC00) << QStringList { QString(QChar(0xD800)), "a", QString(QChar(0xDC00)) };
}

void tst_GraphemeTextWithoutIcu::codePointsStandInForCharacters()
{
    QFETCH(QString, text);
    QFETCH(QStringList, characters);

    GraphemeText g;
    {
        IcuOutOfMemory noMemory;
        g = GraphemeText(text);
    }
    QCOMPARE(g.length(), characters.size());
    QCOMPARE(charactersOf(g), characters);
    // Look-ups after the walk agree with it, also once ICU could open the iterator again: a text
    // keeps one cutting.
    for (qsizetype i = characters.size() - 1; i >= 0; --i)
        QCOMPARE(g.slice(i, 1).toString(), characters[i]);
}

void tst_GraphemeTextWithoutIcu::iteratorOpensOnceMemoryReturns()
{
    {
        IcuOutOfMemory noMemory;
        QCOMPARE(GraphemeText(QStringLiteral("e\u0301")).length(), 2);
    }
    QCOMPARE(GraphemeText(QStringLiteral("e\u0301")).length(), 1);
}

int main(int argc, char **argv)
{
    // Before anything in the process has used ICU, or ICU refuses.
    UErrorCode status = U_ZERO_ERROR;
    u_setMemoryFunctions(nullptr, allocate, reallocate, release, &status);
    if (U_FAILURE(status)) {
        qCritical("ICU's memory functions cannot be replaced: %s", u_errorName(status));
        return 1;
    }
    tst_GraphemeTextWithoutIcu test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_graphemetext_noicu.moc"
