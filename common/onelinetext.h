#pragma once

#include <QString>
#include <QStringView>

// What a one-line box shows of `text`: at most `maxUnits` UTF-16 units of its beginning (never
// ending inside a surrogate pair), with every line break and tab shown as one blank; CR LF is
// one character and becomes one blank.
QString oneLineText(QStringView text, qsizetype maxUnits);
