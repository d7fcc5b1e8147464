/*
 * Reads a fixed byte array out once through QIODevice, with m_read marking the position; reset()
 * refuses, so nothing rewinds it.
 */
#include "core/api/send_once_body.h"

#include <algorithm>
#include <cstring>

SendOnceBody::SendOnceBody(QByteArray bytes, QObject *parent) : QIODevice(parent), m_bytes(std::move(bytes))
{
    open(QIODevice::ReadOnly);
}

qint64 SendOnceBody::bytesAvailable() const
{
    return m_bytes.size() - m_read + QIODevice::bytesAvailable();
}

qint64 SendOnceBody::readData(char *data, qint64 maxSize)
{
    const qint64 n = std::min<qint64>(maxSize, m_bytes.size() - m_read);
    if (n <= 0)
        return m_read >= m_bytes.size() ? -1 : 0;
    std::memcpy(data, m_bytes.constData() + m_read, size_t(n));
    m_read += n;
    return n;
}
