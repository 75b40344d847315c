#pragma once

#include "zoomstore.h"
#include "zoomview.h"

#include <QList>
#include <QVariant>

// Remembers every step the zoom controller showed, and offers a preset room on the screen.
class FakeZoomView final : public ZoomView
{
public:
    QList<int> applied; // every applyZoom, in order
    QSize room { 1280, 760 };

    void applyZoom(int percent) override { applied.append(percent); }
    QSize availableArea() const override { return room; }
};

// A setting held in memory: what a run found stored, and every value written.
class FakeZoomStore final : public ZoomStore
{
public:
    QVariant stored;
    QList<int> written;

    QVariant read() const override { return stored; }
    void write(int percent) override
    {
        written.append(percent);
        stored = percent;
    }
};
