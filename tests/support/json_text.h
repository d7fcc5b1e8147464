#pragma once

#include "core/api/json_read.h"

#include <QByteArray>

// JSON written into a test as text, parsed.
inline Json json(const char *text)
{
    return JsonRead::parse(QByteArray(text));
}
