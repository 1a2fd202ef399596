#pragma once

// Snapshot files: the bytes of one snapshot as a gzip stream (deflate level 1, for
// speed), written atomically; an empty snapshot is an empty file. Reading knows how many
// bytes the snapshot holds and accepts nothing else.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

// gzip of bytes (level 1, gzip wrapper, memory level 8, default strategy). Empty input
// gives an empty result; false when zlib fails.
bool snapshotCompress(std::span<const uint8_t> bytes, std::vector<uint8_t>& compressed);

// Inflates a gzip (or zlib) stream into exactly out.size() bytes. False when the stream
// is damaged, ends early, or holds more or fewer bytes than out.
bool snapshotInflate(std::span<const uint8_t> compressed, std::span<uint8_t> out);

// Compresses bytes and writes them to path through a temporary file and a rename, so a
// reader never sees half a file. False, logged, when anything fails (nothing is left
// behind then).
bool cacheFileWrite(std::span<const uint8_t> bytes, const std::filesystem::path& path);

// Reads the snapshot at path into out, whose size is the snapshot's length. False,
// logged, when the file is missing, short, damaged or of another length; out may then
// hold partial data and must not be used.
bool cacheFileRead(const std::filesystem::path& path, std::span<uint8_t> out);
