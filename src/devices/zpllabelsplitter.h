#pragma once

#include <QByteArray>
#include <QList>

namespace balvora {

// Cuts the byte stream a label printer receives into whole labels, each from its "^XA" to its
// "^XZ" (either case), however the stream arrives in pieces. Bytes outside a label (line breaks,
// noise) are dropped. Used where printed labels are captured instead of printed.
class ZplLabelSplitter
{
public:
    // The labels completed by these bytes, in order.
    QList<QByteArray> feed(const QByteArray &bytes);

    // Bytes of a label begun but not yet ended.
    const QByteArray &pending() const { return m_buffer; }

private:
    QByteArray m_buffer;
};

} // namespace balvora
