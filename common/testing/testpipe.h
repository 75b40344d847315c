#pragma once

#include <QByteArray>
#include <QTest>

#include <unistd.h>

// A pipe of the test's own, as the standard input of a program that is given "-": the test reads
// from readEnd() and writes what the writer would, then closes the writing end, or keeps it open
// as a writer that has not finished.
class TestPipe
{
public:
    TestPipe()
    {
        if (::pipe(m_fds) != 0)
            qFatal("cannot make a pipe");
    }
    ~TestPipe()
    {
        closeReadEnd();
        closeWriteEnd();
    }
    TestPipe(const TestPipe &) = delete;
    TestPipe &operator=(const TestPipe &) = delete;

    int readEnd() const { return m_fds[0]; }
    // Writes all of `bytes`; a pipe holds some 64 KiB, so more needs a reader meanwhile.
    bool write(const QByteArray &bytes) const
    {
        for (qsizetype done = 0; done < bytes.size();) {
            const ssize_t got
                = ::write(m_fds[1], bytes.constData() + done, std::size_t(bytes.size() - done));
            if (got <= 0)
                return false;
            done += got;
        }
        return true;
    }
    void closeWriteEnd() { closeEnd(1); }
    void closeReadEnd() { closeEnd(0); }

private:
    void closeEnd(int end)
    {
        if (m_fds[end] >= 0)
            ::close(m_fds[end]);
        m_fds[end] = -1;
    }

    int m_fds[2] = { -1, -1 };
};
