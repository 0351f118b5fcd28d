// The in-memory ends of the codec.
#include <cstring>
#include <new>
#include <stdexcept>

#include "codec/lzw_core.hpp"

namespace zam::codec {

int LzwMemoryReader::read_block(std::uint8_t* block, std::size_t capacity, std::size_t& got) {
  const std::size_t remaining = size_ - position_;
  got = remaining < capacity ? remaining : capacity;
  if (got > 0) std::memcpy(block, data_ + position_, got);
  position_ += got;
  return kLzwOk;
}

int LzwVectorWriter::write_block(const std::uint8_t* block, std::size_t count) {
  if (count > limit_ - out_.size()) return kLzwOutputTooLarge;
  // A vector that cannot grow is a status like any other end's failure: an
  // exception would leave the codec in the middle of a run.
  try {
    out_.insert(out_.end(), block, block + count);
  } catch (const std::bad_alloc&) {
    return kLzwNoMemory;
  } catch (const std::length_error&) {
    return kLzwNoMemory;
  }
  return kLzwOk;
}

int lzw_compress_buffer(LzwCompressWork& work, const std::uint8_t* data, std::size_t size,
                        std::vector<std::uint8_t>& out) {
  out.clear();
  LzwMemoryReader reader(data, size);
  LzwVectorWriter writer(out);
  return lzw_compress(work, size, reader, writer);
}

int lzw_decompress_buffer(LzwDecompressWork& work, const std::uint8_t* data, std::size_t size,
                          std::vector<std::uint8_t>& out, std::size_t output_limit) {
  out.clear();
  LzwMemoryReader reader(data, size);
  LzwVectorWriter writer(out, output_limit);
  return lzw_decompress(work, size, reader, writer);
}

}  // namespace zam::codec
