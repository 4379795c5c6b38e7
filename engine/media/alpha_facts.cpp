/*
 * Checks the alpha facts stored in a PNG and writes them into one. ParseAlphaFacts fills its
 * result only after its tests have passed, so refused data leaves the caller's facts unchanged.
 * WriteAlphaFacts holds the whole file in memory and assembles a new one: signature and IHDR, a
 * freshly built facts chunk, then the remaining chunks byte for byte. That goes to a temporary
 * file, which is renamed over the original.
 */
#include "engine/media/alpha_facts.h"

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>

namespace engine {
namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

uint32_t ReadBe(const unsigned char* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

void AppendBe(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xff));
}

}  // namespace

bool ParseAlphaFacts(const unsigned char* data, size_t size, int width, int height, AlphaFacts& out) {
  // The size test comes first, so data[0] is not read from a chunk of another length.
  if (size != kAlphaFactsSize || data[0] > 1 || width <= 0 || height <= 0) return false;
  const uint32_t x0 = ReadBe(data + 1), y0 = ReadBe(data + 5), x1 = ReadBe(data + 9), y1 = ReadBe(data + 13);
  const bool none = x0 == 0 && y0 == 0 && x1 == 0 && y1 == 0;
  // x1 and y1 are exclusive: in a 4x4 picture 1,1,3,4 passes, while 0,0,5,4 fails because 5 > 4.
  const bool inside = x0 < x1 && y0 < y1 && x1 <= static_cast<uint32_t>(width) && y1 <= static_cast<uint32_t>(height);
  if (!none && !inside) return false;
  const bool whole = x0 == 0 && y0 == 0 && x1 == static_cast<uint32_t>(width) && y1 == static_cast<uint32_t>(height);
  if (data[0] == 1 && !whole) return false;  // an opaque picture shows everywhere
  out.opaque = data[0] == 1;
  out.visible = {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1), static_cast<int>(y1)};
  return true;
}

bool WriteAlphaFacts(const std::filesystem::path& file, const AlphaFacts& facts, std::string& error) {
  std::string png;
  {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    if (!in) {
      error = "cannot read " + file.string();
      return false;
    }
    png = ss.str();
  }
  const auto* b = reinterpret_cast<const unsigned char*>(png.data());
  // The signature, then IHDR (13 bytes of data) comes first in every PNG.
  constexpr size_t kHeaderEnd = 8 + 12 + 13;
  if (png.size() < kHeaderEnd || std::memcmp(b, kSignature, 8) != 0 || ReadBe(b + 8) != 13 ||
      std::memcmp(b + 12, "IHDR", 4) != 0) {
    error = file.string() + " is not a PNG";
    return false;
  }
  // The buffer starts with the four type letters because a PNG chunk's CRC covers type and data,
  // but not the length.
  std::string chunk = kAlphaFactsChunk;
  chunk.push_back(facts.opaque ? 1 : 0);
  for (int v : {facts.visible.x0, facts.visible.y0, facts.visible.x1, facts.visible.y1})
    AppendBe(chunk, static_cast<uint32_t>(v));
  std::string out = png.substr(0, kHeaderEnd);
  // The length field counts data alone: 21 bytes less the 4 type letters gives 17.
  AppendBe(out, static_cast<uint32_t>(chunk.size() - 4));
  out += chunk;
  AppendBe(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(chunk.data()), chunk.size())));
  // The other chunks as they were, but for facts written before.
  for (size_t at = kHeaderEnd; at < png.size();) {
    // 12 is what a chunk takes besides its data: length, type and CRC, 4 bytes each.
    if (png.size() - at < 12) {
      error = file.string() + " is cut short";
      return false;
    }
    const size_t length = ReadBe(b + at);
    // Cannot wrap below zero, since at least 12 bytes are known to remain.
    if (length > png.size() - at - 12) {
      error = file.string() + " is cut short";
      return false;
    }
    if (std::memcmp(b + at + 4, kAlphaFactsChunk, 4) != 0) out.append(png, at, length + 12);
    at += length + 12;
  }
  auto temp = file;
  temp += ".facts";
  {
    std::ofstream o(temp, std::ios::binary | std::ios::trunc);
    o.write(out.data(), static_cast<std::streamsize>(out.size()));
    if (!o) {
      error = "cannot write " + temp.string();
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, file, ec);
  if (ec) {
    // The message is taken before remove() reuses ec.
    error = "cannot replace " + file.string() + ": " + ec.message();
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

}  // namespace engine
