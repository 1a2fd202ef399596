/*
 * Turns the bytes of a PSD file into a document of decoded layers plus the merged image, or into
 * an error with a reason. Bounded cursors walk the sections in file order; the layer records are
 * read first, then each layer's channel planes are decoded on up to four threads into RGBA clipped
 * to the canvas, with the user mask worked into alpha. Whatever cannot be accepted throws Refused,
 * which readPSDData turns into a PSDError. Sizes are checked against the drawing limits before
 * layer pixels are allocated.
 */
#include "documents/psd/PSDReader.h"

#include "documents/psd/PSDText.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <system_error>
#include <zlib.h>

#include "documents/psd/PSDUnpackBits.h"

namespace lumigra {
namespace {

// The largest side a version 1 PSD can hold; layers may be larger than the canvas but not
// than that.
constexpr int64_t formatMaximumSide = 30000;

// Thrown inside the reader only and turned into the document error at its edge.
struct Refused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void refuse(const std::string& reason) { throw Refused(reason); }

// Big-endian reads over a bounded range: any read past its end refuses the file.
class Cursor {
public:
    // The cursor does not own the bytes, which must outlive it and its copies. Passed by value it
    // leaves the caller's position alone; passed by reference, as to readLayerRecord and
    // readComposite, it moves that position on.
    Cursor(const uint8_t* bytes, size_t count) : at_(bytes), end_(bytes + count) {}

    size_t remaining() const { return size_t(end_ - at_); }
    const uint8_t* here() const { return at_; }

    const uint8_t* take(uint64_t count, const char* what)
    {
        // The count is compared with what is left rather than added to the pointer first, so a
        // huge length from the file cannot overflow it. Nothing is consumed when this refuses.
        if (count > remaining())
            refuse(std::string("The file ends inside ") + what);
        const uint8_t* start = at_;
        at_ += count;
        return start;
    }
    void skip(uint64_t count, const char* what) { take(count, what); }
    uint32_t u32(const char* what) { return uint32_t(value(4, what)); }
    uint16_t u16(const char* what) { return uint16_t(value(2, what)); }
    uint8_t u8(const char* what) { return *take(1, what); }
    int32_t i32(const char* what) { return int32_t(u32(what)); }
    int16_t i16(const char* what) { return int16_t(u16(what)); }
    PSDBlendKey key(const char* what)
    {
        const uint8_t* p = take(4, what);
        return {char(p[0]), char(p[1]), char(p[2]), char(p[3])};
    }
    // A section whose length comes first: a cursor over it, this cursor moves past it.
    Cursor section(uint64_t length, const char* what) { return Cursor(take(length, what), size_t(length)); }

private:
    // Shifts the bytes in most significant first: 01 02 gives 0x0102 = 258. The signed reads
    // reinterpret the result, so FF FF FF F6 read by i32 is -10.
    uint64_t value(int length, const char* what)
    {
        const uint8_t* p = take(uint64_t(length), what);
        uint64_t v = 0;
        for (int i = 0; i < length; ++i)
            v = (v << 8) | p[i];
        return v;
    }

    const uint8_t* at_;
    const uint8_t* end_;
};

// One channel as the layer record lists it. The length counts the two compression bytes in front
// of the plane, and the order of the list is the order of the data.
struct ChannelInfo {
    int16_t id;
    uint32_t length;
};

// A layer's user mask: its rectangle in the document, the value outside it and how
// strongly it applies (density 255 is full strength).
struct UserMask {
    int32_t top = 0, left = 0, bottom = 0, right = 0;
    uint8_t defaultColor = 0;
    uint8_t density = 255;
    // Stays empty until readLayerChannels meets the mask's own channel; a mask that is still empty
    // after the last channel is not applied.
    std::vector<uint8_t> values;  // (right - left) × (bottom - top), once decoded

    int64_t width() const { return int64_t(right) - left; }
    int64_t height() const { return int64_t(bottom) - top; }
};

struct LayerInfoRecord {
    PSDReadLayer layer;
    std::vector<ChannelInfo> channels;
    std::optional<UserMask> mask;
};

// The layer mask data: the user mask's rectangle, default colour and flags, the real
// mask's fields when there is room for them, then the mask parameters when the flags say
// there are some (the order psd-tools and the files it reads use). A disabled mask, or one
// without a rectangle, is left out.
std::optional<UserMask> readMaskData(Cursor data)
{
    // The full length is kept because the test for the real mask below concerns the whole block,
    // not what is left of it: 18 bytes for the user mask plus 18 for the real one make 36.
    const size_t length = data.remaining();
    if (length < 18)
        return std::nullopt;
    UserMask mask;
    mask.top = data.i32("a layer mask");
    mask.left = data.i32("a layer mask");
    mask.bottom = data.i32("a layer mask");
    mask.right = data.i32("a layer mask");
    mask.defaultColor = data.u8("a layer mask");
    uint8_t flags = data.u8("a layer mask");
    if (mask.width() < 0 || mask.height() < 0 || mask.width() > formatMaximumSide || mask.height() > formatMaximumSide)
        refuse("A layer mask's bounds are damaged or too large");
    if (length >= 36)
        data.skip(18, "a layer mask");  // the real mask: flags, background and rectangle
    if ((flags & 0x10) && data.remaining() >= 1) {
        uint8_t parameters = data.u8("a layer mask");
        if ((parameters & 1) && data.remaining() >= 1)
            mask.density = data.u8("a layer mask");
    }
    if (flags & 0x02)
        return std::nullopt;  // disabled
    return mask;
}

std::string utf8FromUtf16(const uint8_t* units, size_t count)
{
    std::string out;
    for (size_t i = 0; i < count; ++i) {
        uint32_t c = uint32_t(units[2 * i] << 8 | units[2 * i + 1]);
        if (c >= 0xd800 && c < 0xdc00 && i + 1 < count) {
            uint32_t low = uint32_t(units[2 * i + 2] << 8 | units[2 * i + 3]);
            if (low >= 0xdc00 && low < 0xe000) {
                // A high and a low surrogate join into one code point: D83D DE00 gives 0x10000 +
                // (0x3D << 10) + 0x200 = 0x1F600, and the extra step of i passes over the low
                // half.
                c = 0x10000 + ((c - 0xd800) << 10) + (low - 0xdc00);
                ++i;
            }
        }
        // A zero unit ends the name, so terminators counted in its length do not land in the
        // string.
        if (c == 0)
            break;
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            // U+00E9 becomes C3 A9: its top bits, 3, go into the first byte and its low six bits,
            // 0x29, into the second. The longer forms split the same way into more six-bit pieces.
            out += char(0xc0 | (c >> 6));
            out += char(0x80 | (c & 0x3f));
        } else if (c < 0x10000) {
            out += char(0xe0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3f));
            out += char(0x80 | (c & 0x3f));
        } else {
            out += char(0xf0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3f));
            out += char(0x80 | ((c >> 6) & 0x3f));
            out += char(0x80 | (c & 0x3f));
        }
    }
    return out;
}

bool isAdjustmentOrFill(const PSDBlendKey& key)
{
    static constexpr const char* keys[] = {
        "SoCo", "GdFl", "PtFl", "brit", "levl", "curv", "expA", "vibA", "hue ", "hue2", "blnc",
        "blwh", "phfl", "mixr", "clrL", "nvrt", "post", "thrs", "grdm", "selc",
    };
    for (const char* k : keys)
        if (std::memcmp(k, key.data(), 4) == 0)
            return true;
    return false;
}

// The additional layer information after the name: group markers, the Unicode name and
// whether the layer is an adjustment or fill.
void readTaggedBlocks(Cursor blocks, PSDReadLayer& layer)
{
    while (blocks.remaining() >= 12) {
        PSDBlendKey signature = blocks.key("a layer's extra information");
        if (signature != PSDBlendKey{'8', 'B', 'I', 'M'} && signature != PSDBlendKey{'8', 'B', '6', '4'})
            refuse("A layer's extra information is damaged");
        PSDBlendKey key = blocks.key("a layer's extra information");
        // Taking the block as its own section moves `blocks` past it at once, so unknown keys and
        // unread tails need no handling.
        Cursor block = blocks.section(blocks.u32("a layer's extra information"), "a layer's extra information");
        if (key == PSDBlendKey{'l', 's', 'c', 't'} || key == PSDBlendKey{'l', 's', 'd', 'k'}) {
            uint32_t type = block.u32("a group marker");
            if (type == 1 || type == 2)
                layer.kind = PSDLayerKind::groupStart;
            else if (type == 3)
                layer.kind = PSDLayerKind::groupEnd;
            // The group's own blend mode follows when the marker names one.
            if (block.remaining() >= 8 && block.key("a group marker") == PSDBlendKey{'8', 'B', 'I', 'M'})
                layer.blendKey = block.key("a group marker");
        } else if (key == PSDBlendKey{'l', 'u', 'n', 'i'}) {
            uint32_t count = block.u32("a layer name");
            layer.name = utf8FromUtf16(block.take(uint64_t(count) * 2, "a layer name"), count);
        } else if (layer.kind == PSDLayerKind::pixel && isAdjustmentOrFill(key)) {
            // Reached only while the layer still counts as a pixel layer, so a group marker found
            // earlier is kept.
            layer.kind = PSDLayerKind::other;
        }
    }
}

// Reads one record and leaves `in` at the start of the next: the mask data, name and tagged blocks
// sit in the extra section, which is passed over whole however much of it is understood.
LayerInfoRecord readLayerRecord(Cursor& in)
{
    LayerInfoRecord record;
    PSDReadLayer& layer = record.layer;
    layer.top = in.i32("a layer record");
    layer.left = in.i32("a layer record");
    layer.bottom = in.i32("a layer record");
    layer.right = in.i32("a layer record");
    int64_t width = int64_t(layer.right) - layer.left, height = int64_t(layer.bottom) - layer.top;
    if (width < 0 || height < 0 || width > formatMaximumSide || height > formatMaximumSide)
        refuse("A layer's bounds are damaged or too large");
    uint16_t channelCount = in.u16("a layer record");
    if (channelCount > 56)
        refuse("A layer has too many channels");
    for (uint16_t i = 0; i < channelCount; ++i) {
        ChannelInfo channel;
        channel.id = in.i16("a layer record");
        channel.length = in.u32("a layer record");
        record.channels.push_back(channel);
    }
    if (in.key("a layer record") != PSDBlendKey{'8', 'B', 'I', 'M'})
        refuse("A layer record is damaged");
    layer.blendKey = in.key("a layer record");
    // Some ImageMagick versions store the key byte-reversed ("mron"); other readers
    // refuse those files, but the key is not in doubt.
    PSDBlendKey reversed{layer.blendKey[3], layer.blendKey[2], layer.blendKey[1], layer.blendKey[0]};
    if (!psdReaderBlendValue(layer.blendKey) && psdReaderBlendValue(reversed))
        layer.blendKey = reversed;
    layer.opacity = in.u8("a layer record");
    layer.clipping = in.u8("a layer record") != 0;
    uint8_t flags = in.u8("a layer record");
    layer.transparencyProtected = flags & 1;
    layer.visible = !(flags & 2);
    in.skip(1, "a layer record");

    Cursor extra = in.section(in.u32("a layer record"), "a layer record");
    record.mask = readMaskData(extra.section(extra.u32("a layer mask"), "a layer mask"));
    extra.skip(extra.u32("a layer's blending ranges"), "a layer's blending ranges");
    uint8_t nameLength = extra.u8("a layer name");
    const uint8_t* name = extra.take(nameLength, "a layer name");
    layer.name.assign(reinterpret_cast<const char*>(name), nameLength);
    // The length byte counts towards the padding: a five-byte name takes 6 bytes, so 2 are skipped
    // to reach 8; a three-byte name already fills 4 and skips none.
    extra.skip((4 - (nameLength + 1) % 4) % 4, "a layer name");  // padded to four bytes
    // Has to come before the blend value is looked up, because a group marker may put another key
    // in layer.blendKey.
    readTaggedBlocks(extra, layer);

    // A key the reader does not know is no reason to refuse the file: the import says what
    // it made of it.
    layer.blendValue = psdReaderBlendValue(layer.blendKey).value_or(-1);
    if (layer.kind != PSDLayerKind::pixel)
        record.mask.reset();
    return record;
}

// Decodes one channel plane of width × height bytes and hands every row to `row`.
template <typename RowSink>
void decodePlane(uint16_t compression, const uint8_t* data, size_t length, int64_t width, int64_t height,
                 RowSink&& row)
{
    // An empty plane returns before its data or compression is looked at, so an unknown
    // compression is not refused here.
    if (width == 0 || height == 0)
        return;
    // Rows arrive top to bottom, and a row's pointer is good only during the call because the
    // compressed forms reuse this one buffer: the sink must copy what it keeps.
    std::vector<uint8_t> buffer(static_cast<size_t>(width));
    switch (compression) {
    case 0: {
        if (uint64_t(length) < uint64_t(width) * uint64_t(height))
            refuse("The file ends inside raw image data");
        for (int64_t y = 0; y < height; ++y)
            row(y, data + size_t(y * width));
        return;
    }
    case 1: {
        Cursor in(data, length);
        // The row lengths all stand in front of the rows, two bytes each, so a plane of 10 rows
        // has a 20-byte table before its first packed byte.
        const uint8_t* counts = in.take(uint64_t(height) * 2, "packed image data");
        for (int64_t y = 0; y < height; ++y) {
            size_t count = size_t(counts[2 * y] << 8 | counts[2 * y + 1]);
            const uint8_t* packed = in.take(count, "packed image data");
            if (!psdUnpackBits(packed, count, buffer.data(), buffer.size()))
                refuse("Packed image data is damaged");
            row(y, buffer.data());
        }
        return;
    }
    case 2:
    case 3: {
        z_stream stream{};
        if (inflateInit(&stream) != Z_OK)
            refuse("Compressed image data cannot be read");
        stream.next_in = const_cast<uint8_t*>(data);
        stream.avail_in = uInt(std::min<size_t>(length, UINT32_MAX));
        struct End {
            z_stream& s;
            ~End() { inflateEnd(&s); }
        } end{stream};
        for (int64_t y = 0; y < height; ++y) {
            stream.next_out = buffer.data();
            stream.avail_out = uInt(buffer.size());
            // inflate may stop before the row is full, so it is called until it is; the end of the
            // stream is accepted only once the row is complete.
            while (stream.avail_out > 0) {
                int status = inflate(&stream, Z_NO_FLUSH);
                if (status == Z_STREAM_END && stream.avail_out > 0)
                    refuse("Compressed image data ends early");
                if (status != Z_OK && status != Z_STREAM_END)
                    refuse("Compressed image data is damaged");
                if (status == Z_OK && stream.avail_in == 0 && stream.avail_out > 0)
                    refuse("Compressed image data ends early");
            }
            // Stored 10, 5, 255 becomes 10, 15, 14, the last sum wrapping in eight bits. It runs
            // left to right so that each step adds an already restored neighbour, and starts
            // afresh on every row.
            if (compression == 3)  // each byte stored as the difference to its left neighbour
                for (size_t x = 1; x < buffer.size(); ++x)
                    buffer[x] = uint8_t(buffer[x] + buffer[x - 1]);
            row(y, buffer.data());
        }
        return;
    }
    default:
        refuse("Image data uses an unknown compression");
    }
}

// Multiplies the layer's alpha by its user mask: the mask's value inside its rectangle,
// its default colour outside, weakened by its density.
void applyUserMask(PSDReadLayer& layer, const UserMask& mask)
{
    // Positions are compared in document coordinates, since the layer's pixels are clipped to the
    // canvas while the mask's rectangle has its own origin and may overlap them only in part.
    for (int y = 0; y < layer.pixelsHeight; ++y) {
        int64_t documentY = int64_t(layer.pixelsTop) + y;
        uint8_t* alpha = layer.pixels.data() + size_t(y) * size_t(layer.pixelsWidth) * 4 + 3;
        for (int x = 0; x < layer.pixelsWidth; ++x, alpha += 4) {
            int64_t documentX = int64_t(layer.pixelsLeft) + x;
            bool inside = documentX >= mask.left && documentX < mask.right && documentY >= mask.top
                && documentY < mask.bottom;
            unsigned value = inside ? mask.values[size_t((documentY - mask.top) * mask.width() + (documentX - mask.left))]
                                    : mask.defaultColor;
            // Density pulls the value towards 255: a mask value of 0 at density 128 gives 255 -
            // 128 = 127, and an alpha of 200 then becomes (200 × 127 + 127) / 255 = 100. Adding
            // 127 rounds to the nearest.
            unsigned effective = 255 - (255 - value) * mask.density / 255;
            *alpha = uint8_t((*alpha * effective + 127) / 255);
        }
    }
}

// Decodes one layer's channels from `in`, which holds exactly that layer's channel data.
void readLayerChannels(Cursor in, LayerInfoRecord& record, int canvasWidth, int canvasHeight)
{
    PSDReadLayer& layer = record.layer;
    int64_t width = int64_t(layer.right) - layer.left, height = int64_t(layer.bottom) - layer.top;
    // The layer clipped to the canvas: one running from -10 to 50 on a canvas 40 wide keeps
    // columns 0 to 39, and its decoded rows are then copied from offset 10 on.
    int64_t x0 = std::max<int64_t>(layer.left, 0), y0 = std::max<int64_t>(layer.top, 0);
    int64_t x1 = std::min<int64_t>(layer.right, canvasWidth), y1 = std::min<int64_t>(layer.bottom, canvasHeight);
    bool wanted = layer.kind == PSDLayerKind::pixel && x0 < x1 && y0 < y1;
    if (wanted) {
        layer.pixelsLeft = int(x0);
        layer.pixelsTop = int(y0);
        layer.pixelsWidth = int(x1 - x0);
        layer.pixelsHeight = int(y1 - y0);
        layer.pixels.assign(size_t(layer.pixelsWidth) * size_t(layer.pixelsHeight) * 4, 0);
        for (size_t i = 3; i < layer.pixels.size(); i += 4)
            layer.pixels[i] = 255;  // opaque unless the layer has transparency
    }
    for (const ChannelInfo& channel : record.channels) {
        Cursor data = in.section(channel.length, "a layer's image data");
        if (wanted && channel.id == -2 && record.mask && data.remaining() >= 2) {
            UserMask& mask = *record.mask;
            uint16_t compression = data.u16("a layer mask's image data");
            mask.values.assign(size_t(mask.width() * mask.height()), mask.defaultColor);
            decodePlane(compression, data.here(), data.remaining(), mask.width(), mask.height(),
                        [&](int64_t y, const uint8_t* row) {
                            std::memcpy(mask.values.data() + size_t(y * mask.width()), row, size_t(mask.width()));
                        });
            continue;
        }
        // Channels 0, 1 and 2 go to red, green and blue and -1 to alpha; any other id gives the
        // offset -1, which means no place in the pixels.
        int offset = channel.id >= 0 && channel.id <= 2 ? channel.id : channel.id == -1 ? 3 : -1;
        if (!wanted || offset < 0 || data.remaining() < 2)
            continue;  // other masks and extra channels are skipped by their length
        uint16_t compression = data.u16("a layer's image data");
        // The plane is decoded at the layer's full size even where it is clipped, because
        // compressed rows must be read in order; rows outside the canvas are dropped in the sink.
        decodePlane(compression, data.here(), data.remaining(), width, height,
                    [&](int64_t y, const uint8_t* row) {
                        int64_t canvasY = layer.top + y;
                        if (canvasY < y0 || canvasY >= y1)
                            return;
                        uint8_t* target = layer.pixels.data()
                            + (size_t(canvasY - y0) * size_t(layer.pixelsWidth)) * 4 + size_t(offset);
                        const uint8_t* source = row + (x0 - layer.left);
                        for (int64_t x = 0; x < x1 - x0; ++x)
                            target[x * 4] = source[x];
                    });
    }
    // The mask waits until every channel is in: an alpha channel stored after the mask would
    // otherwise overwrite the masked alpha.
    if (wanted && record.mask && !record.mask->values.empty())
        applyUserMask(layer, *record.mask);
}

// Layers decode independently, a few at a time; the first failure in layer order is the
// one reported.
void decodeLayersInParallel(std::vector<LayerInfoRecord>& records, const std::vector<Cursor>& channelData,
                            int canvasWidth, int canvasHeight)
{
    // An exception that leaves a thread's function ends the program, so each one is kept in its
    // layer's slot and thrown again on the calling thread after the joins.
    std::vector<std::exception_ptr> failures(records.size());
    std::atomic<size_t> next{0};
    auto work = [&] {
        // The atomic counter hands out each index once, so a record is touched by one thread and
        // needs no lock.
        for (size_t i = next++; i < records.size(); i = next++) {
            try {
                readLayerChannels(channelData[i], records[i], canvasWidth, canvasHeight);
            } catch (...) {
                failures[i] = std::current_exception();
            }
        }
    };
    // hardware_concurrency may answer 0, hence the floor of 1. The calling thread is one of the
    // workers, so one thread fewer is started: three layers on eight cores make two new threads.
    size_t workers = std::min<size_t>({records.size(), 4, std::max(1u, std::thread::hardware_concurrency())});
    std::vector<std::thread> threads;
    for (size_t i = 1; i < workers; ++i)
        threads.emplace_back(work);
    work();
    for (std::thread& thread : threads)
        thread.join();
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
}

std::vector<PSDReadLayer> readLayerInfo(Cursor in, int canvasWidth, int canvasHeight)
{
    std::vector<PSDReadLayer> layers;
    if (in.remaining() == 0)
        return layers;
    // The sign does not change how many records follow: -3 and 3 both read three.
    int count = std::abs(int(in.i16("the layer list")));
    std::vector<LayerInfoRecord> records;
    records.reserve(size_t(count));
    int64_t layerBytes = 0;
    for (int i = 0; i < count; ++i) {
        records.push_back(readLayerRecord(in));
        const PSDReadLayer& layer = records.back().layer;
        if (layer.kind != PSDLayerKind::pixel)
            continue;
        // Only the part on the canvas is counted, four bytes a pixel, as readLayerChannels
        // allocates it. The mask counts at its full size, since it is decoded whole.
        int64_t w = std::min<int64_t>(layer.right, canvasWidth) - std::max<int64_t>(layer.left, 0);
        int64_t h = std::min<int64_t>(layer.bottom, canvasHeight) - std::max<int64_t>(layer.top, 0);
        if (w > 0 && h > 0)
            layerBytes += w * h * 4;
        if (const std::optional<UserMask>& mask = records.back().mask)
            layerBytes += mask->width() * mask->height();
        if (layerBytes > psdMaximumLayerBytes)
            refuse("The layers of this file need more memory than a drawing may use");
    }
    const auto pixelLayers = std::count_if(records.begin(), records.end(), [](const LayerInfoRecord& record) {
        return record.layer.kind == PSDLayerKind::pixel;
    });
    // Groups and adjustment layers do not count towards this limit, as they become no layers of
    // the drawing.
    if (!isWithinDrawingLayerLimits(size_t(pixelLayers), canvasWidth, canvasHeight))
        refuse("This file has more layers than a drawing of its size can hold");
    std::vector<Cursor> channelData;
    // The channel data of all layers follows the last record, in the same order. Cutting it into
    // one range per layer here is what lets the layers be decoded independently.
    for (const LayerInfoRecord& record : records) {
        uint64_t length = 0;
        for (const ChannelInfo& channel : record.channels)
            length += channel.length;
        channelData.push_back(in.section(length, "a layer's image data"));
    }
    decodeLayersInParallel(records, channelData, canvasWidth, canvasHeight);
    for (LayerInfoRecord& record : records)
        layers.push_back(std::move(record.layer));
    return layers;
}

std::vector<uint8_t> readComposite(Cursor& in, int width, int height, int channels)
{
    // Starts at 255 so that a file with three channels comes out opaque; a fourth channel, when
    // there is one, fills alpha.
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4, 255);
    uint16_t compression = in.u16("the merged image");
    int used = std::min(channels, 4);
    auto intoChannel = [&](int channel) {
        return [&pixels, width, channel](int64_t y, const uint8_t* row) {
            uint8_t* target = pixels.data() + size_t(y) * size_t(width) * 4 + size_t(channel);
            for (int x = 0; x < width; ++x)
                target[size_t(x) * 4] = row[x];
        };
    };
    const uint8_t* data = in.here();
    size_t length = in.remaining();
    if (compression == 1) {
        // All row lengths of all channels come first, then the rows.
        Cursor counts(data, length);
        // Only proves that the whole table is there. It has entries for the unused channels too,
        // so with 5 channels of 100 rows the packed data starts at byte 1000.
        counts.skip(uint64_t(channels) * uint64_t(height) * 2, "the merged image");
        uint64_t offset = uint64_t(channels) * uint64_t(height) * 2;
        for (int c = 0; c < used; ++c) {
            std::vector<uint8_t> table(data + uint64_t(c) * uint64_t(height) * 2,
                                       data + uint64_t(c + 1) * uint64_t(height) * 2);
            uint64_t packed = 0;
            for (int y = 0; y < height; ++y)
                packed += uint64_t(table[2 * size_t(y)] << 8 | table[2 * size_t(y) + 1]);
            if (offset + packed > length)
                refuse("The file ends inside the merged image");
            // decodePlane expects a table directly followed by its rows, while here the tables of
            // all channels come first, so this channel's table and rows are copied together.
            std::vector<uint8_t> plane(table);
            plane.insert(plane.end(), data + offset, data + offset + packed);
            decodePlane(1, plane.data(), plane.size(), width, height, intoChannel(c));
            offset += packed;
        }
    } else if (compression == 0) {
        uint64_t planeBytes = uint64_t(width) * uint64_t(height);
        if (planeBytes * uint64_t(used) > length)
            refuse("The file ends inside the merged image");
        for (int c = 0; c < used; ++c)
            decodePlane(0, data + planeBytes * uint64_t(c), size_t(planeBytes), width, height, intoChannel(c));
    } else {
        // One compressed stream holds the channels one after another.
        int channel = 0;
        // The channels are decoded as one tall plane: at height 100, row 250 is row 50 of channel
        // 2. Channels past the used ones are left unread.
        decodePlane(compression, data, length, width, int64_t(height) * used, [&](int64_t y, const uint8_t* row) {
            channel = int(y / height);
            intoChannel(channel)(y % height, row);
        });
    }
    return pixels;
}

// The horizontal resolution of the resolution resource (1005), in pixels per inch; the
// other resources are passed over. Nothing when the file has none or it is out of reason.
std::optional<double> readResolution(Cursor resources)
{
    std::optional<double> resolution;
    try {
        while (resources.remaining() >= 12) {
            if (std::memcmp(resources.take(4, "the image resources"), "8BIM", 4) != 0)
                break;  // what follows is not ours to read; the layers do not depend on it
            uint16_t id = resources.u16("the image resources");
            uint8_t nameLength = resources.u8("the image resources");
            // The length byte and the name together take an even number of bytes: a name of 4
            // skips 5, and so does a name of 5.
            resources.skip(nameLength + (nameLength % 2 == 0 ? 1 : 0), "the image resources");
            uint32_t size = resources.u32("the image resources");
            Cursor data = resources.section(size, "the image resources");
            if (size % 2 == 1 && resources.remaining() > 0)
                resources.skip(1, "the image resources");
            if (id == 1005 && data.remaining() >= 4) {
                // A fixed-point number with 16 fraction bits: 0x00480000 is 72. Values outside 1
                // to 30000 leave the resolution as it was.
                double value = data.u32("the resolution") / 65536.0;
                if (value >= 1 && value <= 30000)
                    resolution = value;
            }
        }
    } catch (const Refused&) {
        // A damaged resource section costs the resolution, not the file.
    }
    return resolution;
}

PSDReadDocument readDocument(Cursor in)
{
    if (in.remaining() < 4 || std::memcmp(in.take(4, "the header"), "8BPS", 4) != 0)
        refuse("This is not a PSD file");
    uint16_t version = in.u16("the header");
    if (version != 1)
        refuse(version == 2 ? "Large-document PSB files are not supported" : "This PSD version is not supported");
    in.skip(6, "the header");
    int channels = in.u16("the header");
    uint32_t height = in.u32("the header");
    uint32_t width = in.u32("the header");
    uint16_t depth = in.u16("the header");
    uint16_t mode = in.u16("the header");
    if (mode != 3) {
        static const char* const names[] = {"Bitmap", "Greyscale", "Indexed", "RGB", "CMYK", "",
                                            "",       "Multichannel", "Duotone", "Lab"};
        if (mode < 10 && names[mode][0])
            refuse(psdText("%@ PSD files are not supported, only RGB", {psdWord(names[mode])}));
        refuse(psdText("PSD files of this colour mode are not supported, only RGB"));
    }
    if (depth != 8)
        refuse(psdText("%@-bit PSD files are not supported, only 8-bit", {std::to_string(depth)}));
    if (channels < 3 || channels > 56)
        refuse("The header's channel count is damaged");
    if (width == 0 || height == 0)
        refuse("The document has no pixels");
    // The product is formed in 64 bits because two 32-bit sides can overflow 32. The buffers for
    // the layers and the merged image rely on this test having passed.
    if (width > psdMaximumSide || height > psdMaximumSide || uint64_t(width) * height > uint64_t(psdMaximumPixels))
        refuse("The document is larger than a drawing can be (" + std::to_string(width) + " × "
               + std::to_string(height) + " pixels)");

    PSDReadDocument document;
    document.width = int(width);
    document.height = int(height);
    in.skip(in.u32("the colour mode data"), "the colour mode data");
    // The section is cut out before readResolution runs, so `in` already stands at the layer
    // section even if the resources inside turn out damaged.
    document.resolution = readResolution(in.section(in.u32("the image resources"), "the image resources"));
    // Taken as a whole, so whatever follows the layer list inside it is skipped and `in` stands at
    // the merged image.
    Cursor layerAndMask = in.section(in.u32("the layer section"), "the layer section");
    if (layerAndMask.remaining() >= 4) {
        Cursor layerInfo = layerAndMask.section(layerAndMask.u32("the layer list"), "the layer list");
        document.layers = readLayerInfo(layerInfo, document.width, document.height);
    }
    document.composite = readComposite(in, document.width, document.height, channels);
    return document;
}

PSDError refusal(std::string reason) { return PSDError{PSDError::cannotLoadCode, std::move(reason)}; }

} // namespace

// Either the document or the error is set, not both. The document owns its pixels and names, so
// the bytes can be freed once this returns. Failures from the decoding threads arrive here too,
// thrown again by decodeLayersInParallel.
PSDReadResult readPSDData(const uint8_t* bytes, size_t count)
{
    try {
        return {readDocument(Cursor(bytes, count)), std::nullopt};
    } catch (const Refused& refused) {
        return {std::nullopt, refusal(refused.what())};
    } catch (const std::bad_alloc&) {
        return {std::nullopt, refusal("There is not enough memory to open this file")};
    } catch (const std::system_error& error) {
        return {std::nullopt, refusal(std::string("The file cannot be read: ") + error.what())};
    }
}

PSDReadResult readPSDFile(const std::string& path)
{
    // Read into memory rather than mapping, so a file cut short while it is read is a
    // damaged file and not a crash.
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return {std::nullopt, refusal("The file cannot be opened: " + std::string(std::strerror(errno)))};
    std::vector<uint8_t> bytes;
    try {
        file.seekg(0, std::ios::end);
        std::streamoff size = file.tellg();
        file.seekg(0, std::ios::beg);
        if (size > 0) {
            bytes.resize(size_t(size));
            file.read(reinterpret_cast<char*>(bytes.data()), size);
            // Cut to what really arrived, so a file that shrank meanwhile is judged by its own
            // bytes and not by trailing zeros.
            bytes.resize(size_t(std::max<std::streamsize>(file.gcount(), 0)));
        }
    } catch (const std::bad_alloc&) {
        return {std::nullopt, refusal("There is not enough memory to open this file")};
    }
    // A short read sets the fail and end flags but not bad, so it goes on to the parser; bad means
    // that the reading itself failed.
    if (file.bad())
        return {std::nullopt, refusal("The file cannot be read")};
    if (bytes.empty())
        return {std::nullopt, refusal("The file is empty")};
    return readPSDData(bytes.data(), bytes.size());
}

} // namespace lumigra
