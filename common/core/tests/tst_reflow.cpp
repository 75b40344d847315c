#include "zoom/reflow.h"

#include <QTest>

// Where the controls go past the step that fits: rows that break at the room's edge, groups kept
// whole, and the box being read across the room.
class tst_Reflow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void places_data();
    void places();
};

namespace {

using Kind = ReflowBand::Kind;

// A band of groups of one control each, of the sizes given.
ReflowBand row(std::initializer_list<QSize> sizes)
{
    ReflowBand band { Kind::Rows, {} };
    // The controls start at (500, 500), far from where they should end, so one left where it was
    // shows as a failure.
    for (const QSize size : sizes)
        band.groups.append({ QRect(QPoint(500, 500), size) });
    return band;
}

ReflowBand box(Kind kind, QSize size)
{
    return { kind, { { QRect(QPoint(40, 300), size) } } };
}

} // namespace

void tst_Reflow::places_data()
{
    QTest::addColumn<QList<ReflowBand>>("bands");
    QTest::addColumn<QSize>("room");
    QTest::addColumn<QList<QRect>>("places");

    const QSize button(100, 50);
    QTest::newRow("side by side from the left, a gap apart and from the edges")
        << QList<ReflowBand> { row({ button, button, button }) } << QSize(1000, 800)
        << QList<QRect> { QRect(10, 10, 100, 50), QRect(120, 10, 100, 50),
               QRect(230, 10, 100, 50) };
    QTest::newRow("a new row where the next would pass the right edge")
        << QList<ReflowBand> { row({ button, button, button }) } << QSize(339, 800)
        << QList<QRect> { QRect(10, 10, 100, 50), QRect(120, 10, 100, 50), QRect(10, 70, 100, 50) };
    QTest::newRow("up to a gap from the edge still fits")
        << QList<ReflowBand> { row({ button, button, button }) } << QSize(340, 800)
        << QList<QRect> { QRect(10, 10, 100, 50), QRect(120, 10, 100, 50),
               QRect(230, 10, 100, 50) };
    QTest::newRow("a row as tall as its tallest, the next band below it")
        << QList<ReflowBand> { row({ button, QSize(100, 80) }), row({ button }) }
        << QSize(1000, 800)
        << QList<QRect> { QRect(10, 10, 100, 50), QRect(120, 10, 100, 80),
               QRect(10, 100, 100, 50) };
    QTest::newRow("one wider than the room stands alone, whole")
        << QList<ReflowBand> { row({ button, QSize(400, 50), button }) } << QSize(300, 800)
        << QList<QRect> { QRect(10, 10, 100, 50), QRect(10, 70, 400, 50), QRect(10, 130, 100, 50) };

    // A label and its value, the value a little over the label as the design has it.
    ReflowBand pair { Kind::Rows,
        { { QRect(16, 8, 137, 25), QRect(152, 8, 57, 25) }, { QRect(272, 24, 193, 25) } } };
    QTest::newRow("a group keeps its controls' places to one another")
        << QList<ReflowBand> { pair } << QSize(1000, 800)
        << QList<QRect> { QRect(10, 10, 137, 25), QRect(146, 10, 57, 25), QRect(213, 10, 193, 25) };

    QTest::newRow("across: the room's width less the gaps, at its own height")
        << QList<ReflowBand> { row({ button }), box(Kind::Across, QSize(809, 45)) }
        << QSize(1000, 800) << QList<QRect> { QRect(10, 10, 100, 50), QRect(10, 70, 980, 45) };
    QTest::newRow("the rest: down to the room's bottom less a gap")
        << QList<ReflowBand> { row({ button }), box(Kind::Rest, QSize(841, 60)) }
        << QSize(1000, 800) << QList<QRect> { QRect(10, 10, 100, 50), QRect(10, 70, 980, 720) };
    QTest::newRow("the rest leaves room for the bands after it")
        << QList<ReflowBand> { box(Kind::Rest, QSize(841, 60)), row({ button }) }
        << QSize(1000, 800) << QList<QRect> { QRect(10, 10, 980, 720), QRect(10, 740, 100, 50) };
    QTest::newRow("the rest never shorter than its own height")
        << QList<ReflowBand> { row({ button }), box(Kind::Rest, QSize(841, 60)) }
        << QSize(1000, 100) << QList<QRect> { QRect(10, 10, 100, 50), QRect(10, 70, 980, 60) };
    QTest::newRow("a line: across, in room of its own that the rest leaves it")
        << QList<ReflowBand> { row({ button }), box(Kind::Line, QSize(809, 45)),
               box(Kind::Rest, QSize(841, 60)) }
        << QSize(1000, 800)
        << QList<QRect> { QRect(10, 10, 100, 50), QRect(10, 70, 980, 45),
               QRect(10, 125, 980, 665) };
    QTest::newRow("a line in a room too short: what the others leave it")
        << QList<ReflowBand> { row({ QSize(900, 50) }), box(Kind::Line, QSize(809, 45)),
               box(Kind::Rest, QSize(841, 60)) }
        << QSize(1000, 170)
        << QList<QRect> { QRect(10, 10, 900, 50), QRect(10, 70, 980, 20), QRect(10, 100, 980, 60) };
    QTest::newRow("a line in a room too short, beside a row with room at its right")
        << QList<ReflowBand> { row({ button }), box(Kind::Line, QSize(809, 45)),
               box(Kind::Rest, QSize(841, 60)) }
        << QSize(1000, 150)
        << QList<QRect> { QRect(10, 10, 100, 50), QRect(120, 10, 870, 50), QRect(10, 70, 980, 70) };
    QTest::newRow("beside the row that leaves the most room")
        << QList<ReflowBand> { row({ QSize(600, 50), QSize(300, 50), button }),
               box(Kind::Line, QSize(809, 45)), box(Kind::Rest, QSize(841, 60)) }
        << QSize(1000, 200)
        << QList<QRect> { QRect(10, 10, 600, 50), QRect(620, 10, 300, 50), QRect(10, 70, 100, 50),
               QRect(120, 70, 870, 50), QRect(10, 130, 980, 60) };
    QTest::newRow("an empty band takes no room") << QList<ReflowBand> { row({}),
        row({ button }) } << QSize(1000, 800) << QList<QRect> { QRect(10, 10, 100, 50) };
}

void tst_Reflow::places()
{
    QFETCH(QList<ReflowBand>, bands);
    QFETCH(QSize, room);
    QFETCH(QList<QRect>, places);
    QCOMPARE(reflow(bands, room, 10), places);
}

QTEST_APPLESS_MAIN(tst_Reflow)
#include "tst_reflow.moc"
