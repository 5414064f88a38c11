/*
 * Keeps the list of recent paths in memory and moves it to and from a small binary file. The file
 * is a 16-byte header followed by one zero-padded 260-byte slot per path. The header holds eight
 * marker bytes, then the payload size and the path count, both little-endian. Load replaces the
 * list only when the header and every slot read back whole. Save writes the whole list through
 * WriteFileReplacing. Add, PathForCommand and Remove keep the list oldest first by rotating a
 * touched entry to the end.
 */
#include "model/RecentFileManager.h"

#include "platform/ProgramFolder.h"
#include "platform/SafeFileWrite.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

constexpr char kMagic[8] = {'R', 'E', 'C', 'E', 'N', 'T', '$', '%'};
constexpr std::size_t kHeaderSize = 16;

std::int32_t ReadInt32(const std::uint8_t* p)
{
    // The bytes are combined as unsigned values so the top byte never shifts into a sign bit; for
    // example, bytes 04 01 00 00 read as 260.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                                     (static_cast<std::uint32_t>(p[2]) << 16) |
                                     (static_cast<std::uint32_t>(p[3]) << 24));
}

void WriteInt32(std::uint8_t* p, std::int32_t value)
{
    const auto v = static_cast<std::uint32_t>(value);
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v >> 16);
    p[3] = static_cast<std::uint8_t>(v >> 24);
}

}  // namespace

std::string CRecentFileManager::DefaultFilePath()
{
    return ProgramFolder::WritableFile(kFileName);
}

int CRecentFileManager::Load(const std::string& filePath)
{
    m_paths.clear();
    std::ifstream in(filePath, std::ios::binary);
    if (!in)
        return 0;

    std::uint8_t header[kHeaderSize];
    if (!in.read(reinterpret_cast<char*>(header), sizeof header))
        return 0;
    if (std::memcmp(header, kMagic, sizeof kMagic) != 0)
        return 0;
    const std::int32_t size = ReadInt32(header + 8);
    const std::int32_t count = ReadInt32(header + 12);
    // The writer never stores more than eight; a larger count is a damaged
    // file, not a longer list.
    if (size <= kMaxPathBytes || count <= 0 || count > kMaxPaths ||
        static_cast<std::int64_t>(count) * kSlotSize != size)
        return 0;

    // This point is reached only when size equals count times 260. For example, three paths need a
    // 780-byte payload and a 796-byte file; a short read of that payload leaves the list empty.
    std::vector<char> slots(static_cast<std::size_t>(size));
    if (!in.read(slots.data(), size))
        return 0;
    std::vector<std::string> paths;
    for (std::int32_t i = 0; i < count; ++i) {
        const char* slot = slots.data() + static_cast<std::size_t>(i) * kSlotSize;
        // strnlen stops at the first zero byte or after 260 bytes, so a slot with no zero in it
        // yields a 260-byte path.
        paths.emplace_back(slot, strnlen(slot, kSlotSize));
    }
    // The member list is replaced only after every slot has been read, so a failure part-way
    // leaves it empty rather than half filled.
    m_paths = std::move(paths);
    return Count();
}

int CRecentFileManager::Save(const std::string& filePath) const
{
    if (m_paths.empty())
        return 0;
    const std::size_t payload = m_paths.size() * kSlotSize;
    // The buffer starts zero-filled, which gives each slot its trailing zeros; eight paths make a
    // 2080-byte payload and a 2096-byte file.
    std::vector<std::uint8_t> bytes(kHeaderSize + payload, 0);
    std::memcpy(bytes.data(), kMagic, sizeof kMagic);
    WriteInt32(bytes.data() + 8, static_cast<std::int32_t>(payload));
    WriteInt32(bytes.data() + 12, Count());
    for (std::size_t i = 0; i < m_paths.size(); ++i) {
        const std::string& path = m_paths[i];
        // A path read from a slot without a terminating zero fills the whole
        // slot; it is written back whole, as it was read.
        const std::size_t n = std::min<std::size_t>(path.size(), kSlotSize);
        std::memcpy(bytes.data() + kHeaderSize + i * kSlotSize, path.data(), n);
    }
    return WriteFileReplacing(filePath, bytes) ? 1 : 0;
}

int CRecentFileManager::Add(const std::string& path)
{
    // A slot keeps at most 259 bytes and ends at its first zero byte.
    if (path.empty() || path.size() > static_cast<std::size_t>(kMaxPathBytes) ||
        path.find('\0') != std::string::npos)
        return 0;
    // A known path is moved, not duplicated: Add(a) on [a, b, c] gives [b, c, a].
    const auto found = std::find(m_paths.begin(), m_paths.end(), path);
    if (found != m_paths.end()) {
        std::rotate(found, std::next(found), m_paths.end());
        return 1;
    }
    m_paths.push_back(path);
    // A ninth distinct path pushes the oldest one, at the front, out of the list.
    if (m_paths.size() > static_cast<std::size_t>(kMaxPaths))
        m_paths.erase(m_paths.begin());
    return 1;
}

std::string CRecentFileManager::PathForCommand(int commandId, int touch)
{
    // The subtraction is done in 64 bits so that a very negative id cannot overflow; id 2003 gives
    // index 2.
    const std::int64_t index = static_cast<std::int64_t>(commandId) - kFirstCommandId;
    if (index < 0 || index >= Count())
        return {};
    const auto entry = m_paths.begin() + index;
    // The path is copied before the rotate, because the rotate moves other contents into this
    // position.
    std::string path = *entry;
    if (touch == 1)
        std::rotate(entry, std::next(entry), m_paths.end());
    return path;
}

void CRecentFileManager::Remove(const std::string& path)
{
    const auto found = std::find(m_paths.begin(), m_paths.end(), path);
    if (found != m_paths.end())
        m_paths.erase(found);
}

std::string CRecentFileManager::PathAt(int index) const
{
    if (index < 0 || index >= Count())
        return {};
    return m_paths[static_cast<std::size_t>(index)];
}
