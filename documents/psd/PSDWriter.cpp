/*
 * Builds a layered 8-bit RGB PSD from RGBA layers added bottom first. addLayer crops each image to
 * the document; createPSDFile or createPSDData then checks the state, converts the layers in
 * place, composes a merged image if none was set, and hands a sink to write. The header, layer
 * records, channel data and merged image go out in that order, and the lengths are patched in
 * afterwards. Cancelling and pausing take effect between layers through shouldReturn, and the
 * layers are dropped once a write has been attempted.
 */
#include "documents/psd/PSDWriter.h"

#include "documents/compression/Compression.h"
#include "documents/psd/PSDBlendModes.h"
#include "documents/psd/PSDComposite.h"
#include "documents/psd/PSDSink.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <future>
#include <stdlib.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace lumigra {
namespace {

using Status = PSDWriteResult::Status;

// The largest side a version 1 PSD can hold.
constexpr int maximumSide = 30000;

PSDWriteResult failed(std::string reason) { return {Status::failed, std::move(reason)}; }
PSDWriteResult cancelledResult() { return {Status::cancelled, "The export was cancelled"}; }
PSDWriteResult success() { return {Status::written, {}}; }

// The legacy name: the layer's name in ASCII (each character outside ASCII becomes one
// "?"), at most 255 bytes, as a Pascal string padded with zero bytes to a multiple of four.
std::vector<uint8_t> pascalName(const std::string& name)
{
    // The first byte is held for the length, which is known only after the loop.
    std::vector<uint8_t> out(1, 0);
    for (unsigned char c : name) {
        // 256 is the length byte plus the 255 characters it can count.
        if (out.size() == 256)
            break;
        if (c >= 0x80 && c < 0xc0)
            continue;  // continuation byte of a character already written
        out.push_back(c < 0x80 ? c : '?');
    }
    out[0] = uint8_t(out.size() - 1);
    // The length byte counts towards the padding: "abc" fills 4 bytes exactly, "abcd" takes 5 and
    // grows to 8.
    out.resize((out.size() + 3) / 4 * 4, 0);
    return out;
}

// UTF-16 code units of a UTF-8 name; a malformed sequence becomes U+FFFD.
std::vector<uint16_t> utf16Units(const std::string& name)
{
    std::vector<uint16_t> units;
    for (size_t i = 0; i < name.size();) {
        unsigned char c = uint8_t(name[i]);
        // The lead byte tells how many continuation bytes follow; -1 marks a byte that cannot
        // start a character.
        int extra = c < 0x80 ? 0 : (c & 0xe0) == 0xc0 ? 1 : (c & 0xf0) == 0xe0 ? 2 : (c & 0xf8) == 0xf0 ? 3 : -1;
        uint32_t code = extra == 0 ? c : extra == 1 ? (c & 0x1f) : extra == 2 ? (c & 0x0f) : (c & 0x07);
        bool valid = extra >= 0;
        for (int k = 1; valid && k <= extra; ++k) {
            if (i + size_t(k) >= name.size() || (uint8_t(name[i + size_t(k)]) & 0xc0) != 0x80)
                valid = false;
            else
                code = (code << 6) | (uint8_t(name[i + size_t(k)]) & 0x3f);
        }
        // Surrogate codes are refused too, as they would look like half of a pair in UTF-16. Only
        // one byte is skipped, so a good character right after a broken one is still read.
        if (!valid || code > 0x10ffff || (code >= 0xd800 && code < 0xe000)) {
            units.push_back(0xfffd);
            ++i;
            continue;
        }
        i += size_t(extra) + 1;
        if (code >= 0x10000) {
            // U+1F600 leaves 0xF600 here; its upper ten bits give 0xD83D and its lower ten give
            // 0xDE00.
            code -= 0x10000;
            units.push_back(uint16_t(0xd800 + (code >> 10)));
            units.push_back(uint16_t(0xdc00 + (code & 0x3ff)));
        } else {
            units.push_back(uint16_t(code));
        }
    }
    return units;
}

// The Unicode name block ("luni"): the count of UTF-16 units and the units, padded to a
// multiple of four bytes.
std::vector<uint8_t> unicodeNameBlock(const std::string& name)
{
    std::vector<uint16_t> units = utf16Units(name);
    std::vector<uint8_t> data;
    auto put = [&data](uint64_t value, int length) {
        for (int i = length - 1; i >= 0; --i)
            data.push_back(uint8_t(value >> (8 * i)));
    };
    // The count is in units, not bytes, and leaves out the padding: "abc" gives 3, then 4 + 6 = 10
    // bytes padded to 12.
    put(units.size(), 4);
    for (uint16_t unit : units)
        put(unit, 2);
    data.resize((data.size() + 3) / 4 * 4, 0);
    std::vector<uint8_t> block = {'8', 'B', 'I', 'M', 'l', 'u', 'n', 'i'};
    // The block's own length is taken after the padding, so it includes it.
    for (int i = 3; i >= 0; --i)
        block.push_back(uint8_t(data.size() >> (8 * i)));
    block.insert(block.end(), data.begin(), data.end());
    return block;
}

void unpremultiply(std::vector<uint8_t>& pixels)
{
    for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
        unsigned a = pixels[i + 3];
        // Zero alpha would divide by zero, and full alpha changes nothing. Otherwise a value of 64
        // at alpha 128 becomes 64 × 255 / 128 = 127.
        if (a == 0 || a == 255)
            continue;
        // value ÷ (alpha ÷ 255) in exact integer maths, clamped and truncated
        for (int c = 0; c < 3; ++c)
            pixels[i + size_t(c)] = uint8_t(std::min(255u, pixels[i + size_t(c)] * 255u / a));
    }
}

void flipRows(std::vector<uint8_t>& pixels, int width, int height)
{
    size_t stride = size_t(width) * 4;
    // The two rows move towards each other, so the middle row of an odd height stays put and an
    // empty image does nothing.
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(pixels.begin() + std::ptrdiff_t(size_t(top) * stride),
                         pixels.begin() + std::ptrdiff_t(size_t(top + 1) * stride),
                         pixels.begin() + std::ptrdiff_t(size_t(bottom) * stride));
}

std::vector<uint8_t> channelPlane(const std::vector<uint8_t>& rgba, int channel)
{
    std::vector<uint8_t> plane(rgba.size() / 4);
    const uint8_t* source = rgba.data() + channel;
    for (size_t i = 0; i < plane.size(); ++i, source += 4)
        plane[i] = *source;
    return plane;
}

// A unique file beside the target, so that concurrent exports never share one.
int openTemporaryBeside(const std::filesystem::path& target, std::string& temporaryPath)
{
    std::filesystem::path directory = target.parent_path();
    if (directory.empty())
        directory = ".";
    // Staying in the target's directory keeps both names on one file system, which the later
    // rename needs.
    std::string pattern = (directory / ("." + target.filename().string() + ".XXXXXX")).string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    int fd = ::mkostemp(buffer.data(), O_CLOEXEC);
    if (fd >= 0) {
        // mkostemp has replaced the X characters in the buffer with the name it chose. It creates
        // the file for its owner alone, so the mode is widened next.
        temporaryPath = buffer.data();
        ::fchmod(fd, 0644);
    }
    return fd;
}

} // namespace

PSDWriter::PSDWriter(double width, double height) : documentWidth(width), documentHeight(height) {}

PSDWriteResult PSDWriter::addLayer(PSDLayerImage image, PSDLayerSettings settings)
{
    // The sizes are widened before multiplying, so the product is not worked out in int. An image
    // with a zero side and no pixels passes.
    if (image.width < 0 || image.height < 0
        || image.pixels.size() != size_t(image.width) * size_t(image.height) * 4)
        return failed("The layer's pixels do not match its size");
    if (width() <= 0 || height() <= 0)
        return failed("You must specify a non-zero documentSize before calling addLayer:");

    // Keep only the part of the image inside the document.
    int left = std::clamp(settings.offsetX, 0, width());
    int top = std::clamp(settings.offsetY, 0, height());
    // The sum is made in 64 bits because offset plus width can exceed an int. In a document 100
    // wide, an image 50 wide at -10 keeps 0 to 40; one at 120 gets left = right = 100, so it is
    // added as an empty layer.
    int right = int(std::clamp<int64_t>(int64_t(settings.offsetX) + image.width, left, width()));
    int bottom = int(std::clamp<int64_t>(int64_t(settings.offsetY) + image.height, top, height()));

    PSDLayer layer;
    layer.name = std::move(settings.name);
    layer.opacity = std::clamp(settings.opacity, 0.0f, 1.0f);
    layer.visible = settings.visible;
    layer.blendMode = settings.blendMode;
    layer.grouped = settings.grouped;
    layer.alphaLocked = settings.alphaLocked;
    layer.rect = {left, top, right - left, bottom - top};
    // An uncropped image is moved in whole, without copying its pixels.
    if (left == settings.offsetX && top == settings.offsetY && layer.rect.width == image.width
        && layer.rect.height == image.height) {
        layer.imageData = std::move(image.pixels);
    } else {
        layer.imageData.resize(size_t(layer.rect.width) * size_t(layer.rect.height) * 4);
        size_t rowBytes = size_t(layer.rect.width) * 4;
        for (int y = 0; y < layer.rect.height; ++y) {
            // At offset -10 the kept part starts at 0, so copying begins at source column 10.
            size_t sourceX = size_t(left - settings.offsetX), sourceY = size_t(top - settings.offsetY + y);
            std::memcpy(layer.imageData.data() + size_t(y) * rowBytes,
                        image.pixels.data() + (sourceY * size_t(image.width) + sourceX) * 4, rowBytes);
        }
    }
    layers.push_back(std::move(layer));
    return success();
}

bool PSDWriter::shouldReturn() const
{
    if (cancelled)
        return true;
    // A pause blocks the calling thread, which looks again every 50 microseconds; cancelling ends
    // the wait as well.
    while (paused && !cancelled)
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    return cancelled;
}

void PSDWriter::preprocess()
{
    if (shouldFlipLayerData || shouldUnpremultiplyLayerData) {
        for (PSDLayer& layer : layers) {
            // Leaving here can mean that only some layers are converted and no merged image
            // exists. The callers ask shouldReturn again before using either, which relies on
            // cancelled staying set.
            if (shouldReturn())
                return;
            if (shouldUnpremultiplyLayerData)
                unpremultiply(layer.imageData);
            if (shouldFlipLayerData)
                flipRows(layer.imageData, layer.rect.width, layer.rect.height);
        }
    }
    // A merged image that was set beforehand is used as it is; the flip and the alpha conversion
    // above touch only the layers. They run first so that the image composed here sees the
    // converted pixels.
    if (!flattenedData && width() > 0 && height() > 0) {
        std::vector<uint8_t> composite(size_t(width()) * size_t(height()) * 4, 255);
        // A clipped layer shows only where the nearest unclipped layer below it has
        // coverage, as readers of the file compose it.
        PSDClippingBase base(width(), height());
        bool haveBase = false;
        for (size_t i = 0; i < layers.size(); ++i) {
            const PSDLayer& layer = layers[i];
            PSDConstPixels pixels{layer.imageData.data(), layer.rect.width, layer.rect.height};
            // A grouped layer with nothing below it has no base to clip to, so it is drawn whole
            // and becomes the base itself.
            const bool clipped = layer.grouped && haveBase;
            if (!clipped) {
                haveBase = true;
                if (i + 1 < layers.size() && layers[i + 1].grouped)  // only a base in use is kept
                    base.set(pixels, layer.rect.x, layer.rect.y);
            }
            // Hidden layers are skipped only after the base is set, so the layers clipped to one
            // still use its pixels.
            if (!layer.visible)
                continue;
            std::vector<uint8_t> inBase;
            if (clipped) {
                inBase = base.clipped(pixels, layer.rect.x, layer.rect.y);
                // The pixels now point into inBase, which therefore has to live until the drawing
                // call below is done.
                pixels.data = inBase.data();
            }
            psdDrawPixels({composite.data(), width(), height()}, pixels, layer.rect.x, layer.rect.y, layer.opacity,
                          psdCompositeBlendForIndex(layer.blendMode));
        }
        flattenedData = std::move(composite);
    }
}

PSDWriteResult PSDWriter::checkReady() const
{
    if (layerChannelCount < 3 || layers.empty())
        return failed("Please provide layer data, flattened data and set layer channel count to at least 3.");
    // The format stores the count as a signed 16-bit number in which a negative value has its own
    // meaning.
    if (layers.size() > 32767)
        return failed("A PSD file holds at most 32767 layers");
    if (layerChannelCount > 4)
        return failed("Layers are written with four channels at most");
    // Written as a negated test so that a NaN size fails as well.
    if (!(documentWidth >= 1 && documentHeight >= 1))
        return failed("The document size is unknown or zero");
    if (documentWidth > maximumSide || documentHeight > maximumSide)
        return failed("The document is larger than a PSD file can hold");
    for (const PSDLayer& layer : layers) {
        const auto& r = layer.rect;
        if (r.x < 0 || r.y < 0 || r.width < 0 || r.height < 0 || r.x + r.width > width()
            || r.y + r.height > height()
            || layer.imageData.size() != size_t(r.width) * size_t(r.height) * 4)
            return failed("A layer lies outside the document or its pixels do not match its size");
    }
    if (flattenedData && flattenedData->size() != size_t(width()) * size_t(height()) * 4)
        return failed("The flattened image does not match the document size");
    return success();
}

PSDWriteResult PSDWriter::createPSDFile(const std::string& path)
{
    // A failed check returns before anything changes, so the layers are still there for another
    // try.
    if (PSDWriteResult ready = checkReady(); !ready.written())
        return ready;
    processing = true;
    // From here on, each way out resets processing and drops the layers, whose pixels preprocess
    // may already have altered.
    struct ProcessingEnds {
        PSDWriter& writer;
        ~ProcessingEnds()
        {
            writer.processing = false;
            writer.layers.clear();
        }
    } processingEnds{*this};

    preprocess();
    // Asked before the temporary file is made, so cancelling this early leaves nothing to remove.
    if (shouldReturn())
        return cancelledResult();

    std::string temporaryPath;
    int fd = openTemporaryBeside(path, temporaryPath);
    if (fd < 0)
        return failed(std::string("Could not create the file: ") + std::strerror(errno));

    PSDFileSink sink(fd);
    PSDWriteResult result = write(sink);
    // The order matters: the data is forced to disk, the file is closed, and only then does it
    // take the target's name. Until the rename, a file already at the target stays untouched.
    if (result.written() && !sink.finish())
        result = failed(sink.error());
    // The descriptor is closed whatever happened, but a close error is reported only when there is
    // no earlier reason to keep.
    if (::close(fd) != 0 && result.written())
        result = failed(std::string("Could not write the file: ") + std::strerror(errno));
    if (result.written() && std::rename(temporaryPath.c_str(), path.c_str()) != 0)
        result = failed(std::string("Could not replace the file: ") + std::strerror(errno));
    // This covers cancelling and a failed rename as well as write errors.
    if (!result.written())
        ::unlink(temporaryPath.c_str());
    return result;
}

PSDWriteResult PSDWriter::createPSDData(std::vector<uint8_t>& data)
{
    if (PSDWriteResult ready = checkReady(); !ready.written())
        return ready;
    preprocess();
    PSDMemorySink sink;
    PSDWriteResult result = write(sink);
    layers.clear();
    // On failure or cancelling, the caller's data keeps what it held.
    if (result.written())
        data = sink.take();
    return result;
}

bool PSDWriter::writeHeader(PSDSink& sink) const
{
    // Resolution in pixels per inch as 16.16 fixed point, shown in inches, both ways; then
    // the layer state: the bottom layer is the target.
    const uint32_t fixedResolution = uint32_t(std::lround(std::clamp(resolution, 1.0, 30000.0) * 65536.0));
    // Each resource has a 12-byte head: signature, id, empty name and length. The first carries 16
    // bytes and the second 2, which makes 28 + 14 = 42.
    uint8_t resources[42] = {
        '8', 'B', 'I', 'M', 0x03, 0xed, 0, 0, 0, 0, 0, 16,
        0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 1, 0, 1,
        '8', 'B', 'I', 'M', 0x04, 0x00, 0, 0, 0, 0, 0, 2, 0, 0,
    };
    // Offsets 12 and 20 are the horizontal and vertical resolution. 72 pixels per inch is
    // 0x00480000, stored as 00 48 00 00 in both.
    for (int i = 0; i < 4; ++i)
        resources[12 + i] = resources[20 + i] = uint8_t(fixedResolution >> (8 * (3 - i)));
    static constexpr uint8_t reserved[6] = {};
    // The fields have no tags, so their order is all a reader has: version 1, the reserved bytes,
    // channels, height before width, 8 bits, RGB mode, no colour mode data, then the resources.
    return sink.write("8BPS", 4) && sink.writeValue(1, 2) && sink.write(reserved, 6)
        && sink.writeValue(uint64_t(layerChannelCount), 2) && sink.writeValue(uint64_t(height()), 4)
        && sink.writeValue(uint64_t(width()), 4) && sink.writeValue(8, 2) && sink.writeValue(3, 2)
        && sink.writeValue(0, 4) && sink.writeValue(sizeof resources, 4) && sink.write(resources, sizeof resources);
}

bool PSDWriter::writeLayerRecord(PSDSink& sink, const PSDLayer& layer, std::vector<uint64_t>& lengthFields) const
{
    const auto& r = layer.rect;
    bool ok = sink.writeValue(uint64_t(r.y), 4) && sink.writeValue(uint64_t(r.x), 4)
        && sink.writeValue(uint64_t(r.y + r.height), 4) && sink.writeValue(uint64_t(r.x + r.width), 4)
        && sink.writeValue(4, 2);
    // 0xffff is -1, the id of the transparency channel. The order matches the RGBA order in which
    // writeChannels sends the planes.
    static constexpr uint16_t channelIds[4] = {0, 1, 2, 0xffff};
    for (uint16_t id : channelIds) {
        ok = ok && sink.writeValue(id, 2);
        // Remembers where the placeholder lies so that writeChannels can fill it. Four entries are
        // added per layer, so those of layer i start at i × 4.
        lengthFields.push_back(sink.position());
        ok = ok && sink.writeValue(0, 4);
    }
    // A blend index without a key is written as normal.
    PSDBlendKey key = psdBlendKeyForIndex(layer.blendMode).value_or(PSDBlendKey{'n', 'o', 'r', 'm'});
    // Rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128.
    uint8_t opacity = uint8_t(std::floor(layer.opacity * 255.0f + 0.5f));
    // The format's bit is set for a hidden layer, so visible is turned round here.
    uint8_t flags = uint8_t((layer.visible ? 0 : 2) | (layer.alphaLocked ? 1 : 0));
    uint8_t fields[4] = {opacity, uint8_t(layer.grouped ? 1 : 0), flags, 0};
    std::vector<uint8_t> name = pascalName(layer.name);
    std::vector<uint8_t> unicodeName = unicodeNameBlock(layer.name);
    // The length covers all that follows it in the record. The 8 stands for the two zero lengths,
    // of the mask and the blending ranges; the name "abc" adds 4 and 24 bytes, 36 in all.
    return ok && sink.write("8BIM", 4) && sink.write(key.data(), 4) && sink.write(fields, 4)
        && sink.writeValue(8 + name.size() + unicodeName.size(), 4) && sink.writeValue(0, 4) && sink.writeValue(0, 4)
        && sink.write(name.data(), name.size()) && sink.write(unicodeName.data(), unicodeName.size());
}

PSDWriteResult PSDWriter::writeChannels(PSDSink& sink, const PSDLayer& layer, const uint64_t* lengthFields) const
{
    // The four planes compress independently; their order in the file is fixed.
    std::array<std::future<std::optional<std::vector<uint8_t>>>, 4> streams;
    // The tasks hold the layer by reference. A future from std::async waits for its task when
    // destroyed, so even the early return below cannot leave one running on a layer that is gone.
    for (int channel = 0; channel < 4; ++channel)
        streams[size_t(channel)] = std::async(std::launch::async, [&layer, channel] {
            std::vector<uint8_t> plane = channelPlane(layer.imageData, channel);
            // An empty layer has nothing to compress, so its channels consist of the compression
            // code alone, with length 2.
            return plane.empty() ? std::optional(Bytes()) : zlibDeflate(plane);
        });
    bool ok = true;
    for (int channel = 0; channel < 4; ++channel) {
        std::optional<std::vector<uint8_t>> stream = streams[size_t(channel)].get();
        if (!stream)
            return failed("Could not compress a layer");
        // The length includes the two-byte compression code, 2 for zip without prediction.
        uint64_t length = 2 + stream->size();
        ok = ok && sink.writeValue(2, 2) && sink.write(stream->data(), stream->size());
        // The padding byte is counted, so a reader stepping by the lengths lands on the next
        // channel: a stream of 101 bytes gives 103, patched as 104.
        if (length % 2 == 1) {
            ok = ok && sink.writeValue(0, 1);
            ++length;
        }
        ok = ok && sink.patchValue(lengthFields[channel], length, 4);
    }
    return ok ? success() : failed("Could not write the file");
}

bool PSDWriter::writeMergedImage(PSDSink& sink) const
{
    // Needs the merged image to be in place, from preprocess or set beforehand.
    const std::vector<uint8_t>& pixels = *flattenedData;
    int channels = layerChannelCount;
    // One code, 1 for PackBits, applies to all channels of the merged image.
    if (!sink.writeValue(1, 2))
        return false;
    uint64_t table = sink.position();
    // The packed lengths of all rows stand before the first row, two bytes each, so 3 channels of
    // 100 rows reserve 600 bytes.
    std::vector<uint8_t> zeros(size_t(channels) * size_t(height()) * 2, 0);
    if (!sink.write(zeros.data(), zeros.size()))
        return false;
    std::vector<uint8_t> row(static_cast<size_t>(width()));
    std::vector<uint8_t> lengths;
    lengths.reserve(zeros.size());
    for (int channel = 0; channel < channels; ++channel) {
        for (int y = 0; y < height(); ++y) {
            // Starts at this channel's byte in the row's first pixel; the loop then steps four
            // bytes at a time.
            const uint8_t* source = pixels.data() + size_t(y) * row.size() * 4 + size_t(channel);
            for (size_t x = 0; x < row.size(); ++x)
                row[x] = source[x * 4];
            Bytes packed = packedBits(row);
            // Only 16 bits of the length are kept, so a packed row has to stay below 65536 bytes.
            lengths.push_back(uint8_t(packed.size() >> 8));
            lengths.push_back(uint8_t(packed.size()));
            if (!sink.write(packed.data(), packed.size()))
                return false;
        }
    }
    return sink.patch(table, lengths.data(), lengths.size());
}

PSDWriteResult PSDWriter::write(PSDSink& sink)
{
    const PSDWriteResult writeFailed = failed("Could not write the file");
    if (!writeHeader(sink))
        return writeFailed;
    uint64_t sectionLengthField = sink.position();
    // Two placeholders: the length of the whole section, then that of the layer info inside it.
    if (!sink.writeValue(0, 4) || !sink.writeValue(0, 4))
        return writeFailed;
    uint64_t layerInfoStart = sink.position();
    if (!sink.writeValue(layers.size(), 2))
        return writeFailed;

    std::vector<uint64_t> lengthFields;
    // All records come before any channel data, so every length field has a known place before the
    // first one is patched.
    for (const PSDLayer& layer : layers)
        if (!writeLayerRecord(sink, layer, lengthFields))
            return writeFailed;
    for (size_t i = 0; i < layers.size(); ++i) {
        if (shouldReturn())
            return cancelledResult();
        if (PSDWriteResult result = writeChannels(sink, layers[i], &lengthFields[i * 4]); !result.written())
            return result;
        if (layerWritten) layerWritten(i + 1, layers.size());
    }
    // The layer info is brought to an even size before it is measured, so the padding byte counts.
    if ((sink.position() - layerInfoStart) % 2 == 1 && !sink.writeValue(0, 1))
        return writeFailed;
    uint64_t layerInfoLength = sink.position() - layerInfoStart;
    // Both lengths are 32-bit fields, and the compressed size is known only now that the layers
    // are out.
    if (layerInfoLength + 4 > UINT32_MAX)
        return failed("The layers are too large for a PSD file");
    // The section also holds the four bytes of the inner length field, hence the extra 4.
    if (!sink.patchValue(sectionLengthField, layerInfoLength + 4, 4)
        || !sink.patchValue(sectionLengthField + 4, layerInfoLength, 4))
        return writeFailed;
    // The last chance to cancel or pause; the merged image is then written without a stop.
    if (shouldReturn())
        return cancelledResult();
    return writeMergedImage(sink) ? success() : writeFailed;
}

} // namespace lumigra
