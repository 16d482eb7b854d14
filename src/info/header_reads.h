// Reading the few header bytes a title needs from an open file, with as few calls to
// the system as the format allows: a playlist of thousands of entries is described
// one file after another.
#pragma once
#include <cstdint>

#include "platform/bounded.h"
#include "platform/platform.h"

namespace orvela {

// The first bytes of a file just opened (its position is still at the start): up to
// size of them into buffer. The view holds what came, and is empty when the read
// failed. A view shorter than size holds the whole file.
ByteView ReadHead(File& file, uint8_t* buffer, uint32_t size);

// Up to size bytes at offset. Taken from head when head already holds them, or holds
// the whole file (headCapacity is what was asked of ReadHead); else read into buffer.
ByteView ReadAt(File& file, ByteView head, uint32_t headCapacity, uint32_t offset,
                uint8_t* buffer, uint32_t size);

}  // namespace orvela
