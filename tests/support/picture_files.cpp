#include "picture_files.h"

#include "platform/gfx/gfx.h"
#include "test_host.h"

#include <cstdint>

namespace Framework::Testing
{

namespace
{

// The PNG checksum of a chunk's type and data.
uint32_t Crc32(const std::string& bytes)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes)
    {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

void PutBigEndian(std::string& bytes, size_t at, uint32_t value)
{
    for (size_t i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(value >> (24 - 8 * i));
}

}  // namespace

std::string PngDeclaringSize(int width, int height)
{
    TemporaryFolder folder;
    const std::string path = (folder.path / "pixel.png").string();
    if (!gfx::SaveImage(path, gfx::Image{1, 1, {255, 0, 0, 255}}))
        return std::string();
    std::string bytes = ReadWholeFile(path);
    // The signature (8 bytes), then the IHDR chunk: length, type, width, height, five more
    // bytes of its data, and the checksum of its type and data.
    PutBigEndian(bytes, 16, static_cast<uint32_t>(width));
    PutBigEndian(bytes, 20, static_cast<uint32_t>(height));
    PutBigEndian(bytes, 29, Crc32(bytes.substr(12, 17)));
    return bytes;
}

}  // namespace Framework::Testing
