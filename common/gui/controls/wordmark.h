#pragma once

#include <QList>
#include <QObject>
#include <QStringView>

class QPlainTextEdit;

// A word of a box's text marked as the voice says it: painted over the box in its own colours
// swapped, as one of the box's extra selections, so that its text, cursor and scroll stay as
// they are and screen readers get nothing new. The mark follows the colour scheme.
class WordMark final : public QObject
{
    Q_OBJECT

public:
    explicit WordMark(QPlainTextEdit *box);

    // The box now shows `text` (as multiLineText makes it): any mark goes.
    void setText(QStringView text);
    // Marks `count` characters of the text from character `first` (0-based, as GraphemeText
    // counts them), in place of any mark.
    void mark(qsizetype first, qsizetype count);
    void clear();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void paint();

    QPlainTextEdit *m_box;
    QList<qsizetype> m_starts; // where each character is in the box, and the end
    qsizetype m_first = 0;
    qsizetype m_count = 0;
};
