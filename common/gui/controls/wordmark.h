#pragma once

#include <QList>
#include <QObject>
#include <QStringView>

class QPlainTextEdit;

// The word the voice says, as one of the box's extra selections: its text, cursor and scroll
// stay as they are, and screen readers hear nothing new.
class WordMark final : public QObject
{
    Q_OBJECT

public:
    explicit WordMark(QPlainTextEdit *box);

    // As multiLineText makes it; any mark goes.
    void setText(QStringView text);
    // Characters as GraphemeText counts them, in place of any mark.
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
