#pragma once

#include "core/TextFile.h"

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace kelvane::fuzz {

// The fuzzer's bytes without a copy.
inline QByteArray bytesOf(const uint8_t* data, size_t size)
{
    return QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// Text as the program would read it from a file: UTF-8 where valid, otherwise each byte one character.
inline QString textOf(const QByteArray& bytes)
{
    return decodeText(bytes).text;
}

// A broken promise: abort, so the fuzzer keeps the input.
inline void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace kelvane::fuzz
