#pragma once

#include <QVariant>

// Where a program keeps its zoom between runs.
class ZoomStore
{
public:
    virtual ~ZoomStore() = default;

    // The stored value as found, or an invalid QVariant when nothing is stored or it cannot be
    // read. The controller decides what it means.
    virtual QVariant read() const = 0;
    // Stores `percent` for the next run.
    virtual void write(int percent) = 0;
};
