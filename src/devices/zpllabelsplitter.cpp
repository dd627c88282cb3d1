/*
 * feed appends the new bytes to m_buffer and keeps cutting out the span from the first ^XA to the
 * next ^XZ after it. Bytes before a start are dropped. Between calls m_buffer holds an unfinished
 * label, or a trailing '^' or "^X" that may start one.
 */
#include "devices/zpllabelsplitter.h"

namespace balvora {

namespace {

qsizetype indexOfCommand(const QByteArray &buffer, char letter, qsizetype from)
{
    for (qsizetype i = buffer.indexOf('^', from); i >= 0 && i + 2 < buffer.size(); i = buffer.indexOf('^', i + 1)) {
        // letter + 32 is the lower-case form of the upper-case letter passed in, so "^xz" matches
        // as well.
        if ((buffer[i + 1] == 'X' || buffer[i + 1] == 'x') && (buffer[i + 2] == letter || buffer[i + 2] == letter + 32))
            return i;
    }
    return -1;
}

} // namespace

QList<QByteArray> ZplLabelSplitter::feed(const QByteArray &bytes)
{
    QList<QByteArray> labels;
    m_buffer += bytes;
    for (;;) {
        const qsizetype start = indexOfCommand(m_buffer, 'A', 0);
        if (start < 0) {
            // Keep a trailing "^" or "^X" that may begin the next label.
            const qsizetype caret = m_buffer.lastIndexOf('^');
            m_buffer = caret >= 0 && m_buffer.size() - caret < 3 ? m_buffer.mid(caret) : QByteArray();
            break;
        }
        if (start > 0)
            m_buffer.remove(0, start);
        // The search starts at 3, past the ^XA now at the front; the label runs to end + 3 so that
        // it includes its own ^XZ.
        const qsizetype end = indexOfCommand(m_buffer, 'Z', 3);
        if (end < 0)
            break;
        labels.append(m_buffer.left(end + 3));
        m_buffer.remove(0, end + 3);
    }
    return labels;
}

} // namespace balvora
