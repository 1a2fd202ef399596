"""Writes PSD fixtures with psd-tools' own writer, for the import tests.

    make_fixtures.py OUTDIR

Pixels follow sample(layer, x, y, channel) so the tests can check them without a copy.
"""
import sys
from pathlib import Path

from psd_tools.constants import BlendMode, ChannelID, ColorMode, Compression, SectionDivider, Tag
from psd_tools.psd import PSD
from psd_tools.psd.header import FileHeader
from psd_tools.psd.image_data import ImageData
from psd_tools.psd.layer_and_mask import (ChannelData, ChannelDataList, ChannelImageData, ChannelInfo,
                                          LayerAndMaskInformation, LayerFlags, LayerInfo, LayerRecord,
                                          LayerRecords, MaskData, MaskFlags, MaskParameters)
from psd_tools.psd.tagged_blocks import TaggedBlocks

WIDTH, HEIGHT = 64, 48


def sample(layer, x, y, channel):
    """The value of a layer's channel at (x, y) in the layer's own coordinates."""
    if channel == 3:
        return (x * 11 + y * 5 + layer * 40) % 256
    return (x * 7 + y * 13 + channel * 50 + layer * 31) % 256


def plane(layer, width, height, channel):
    return bytes(sample(layer, x, y, channel) for y in range(height) for x in range(width))


def mask_value(x, y):
    """The value of a fixture user mask at (x, y) in the mask's own coordinates."""
    return (x * 40 + y * 70) % 256


def pixel_layer(index, name, rect, compression, blend=BlendMode.NORMAL, opacity=255, visible=True,
                protected=False, clipping=False, mask=None, unicode_name=None):
    """`mask` is None or (rect, background, density, values): a user mask of its own size
    whose values follow mask_value() unless `values` gives one value for all."""
    top, left, bottom, right = rect
    width, height = right - left, bottom - top
    channels = ChannelDataList()
    infos = []
    for channel_id, channel in ((ChannelID.TRANSPARENCY_MASK, 3), (ChannelID.CHANNEL_0, 0),
                                (ChannelID.CHANNEL_1, 1), (ChannelID.CHANNEL_2, 2)):
        data = ChannelData(compression=compression)
        data.set_data(plane(index, width, height, channel), width, height, 8)
        channels.append(data)
        infos.append(ChannelInfo(id=channel_id, length=data._length))
    mask_data = None
    if mask:
        (mask_top, mask_left, mask_bottom, mask_right), background, density, value = mask
        mask_width, mask_height = mask_right - mask_left, mask_bottom - mask_top
        data = ChannelData(compression=Compression.RLE)
        values = bytes(mask_value(x, y) if value is None else value
                       for y in range(mask_height) for x in range(mask_width))
        data.set_data(values, mask_width, mask_height, 8)
        channels.append(data)
        infos.append(ChannelInfo(id=ChannelID.USER_LAYER_MASK, length=data._length))
        flags = MaskFlags(parameters_applied=density is not None)
        parameters = MaskParameters(user_mask_density=density) if density is not None else None
        mask_data = MaskData(top=mask_top, left=mask_left, bottom=mask_bottom, right=mask_right,
                             background_color=background, flags=flags, parameters=parameters)
    blocks = TaggedBlocks()
    if unicode_name:
        blocks.set_data(Tag.UNICODE_LAYER_NAME, unicode_name)
    record = LayerRecord(top=top, left=left, bottom=bottom, right=right, channel_info=infos,
                         blend_mode=blend, opacity=opacity, clipping=clipping,
                         flags=LayerFlags(visible=visible, transparency_protected=protected),
                         mask_data=mask_data, name=name, tagged_blocks=blocks)
    return record, channels


def divider(name, kind, blend=BlendMode.NORMAL, opacity=255, visible=True, marker_blend=None):
    """A group record; `marker_blend` is the group's mode as its marker block names it."""
    blocks = TaggedBlocks()
    if marker_blend is None:
        blocks.set_data(Tag.SECTION_DIVIDER_SETTING, kind)
    else:
        blocks.set_data(Tag.SECTION_DIVIDER_SETTING, kind, signature=b'8BIM', blend_mode=marker_blend)
    channels = ChannelDataList()
    infos = []
    for channel_id in (ChannelID.TRANSPARENCY_MASK, ChannelID.CHANNEL_0, ChannelID.CHANNEL_1, ChannelID.CHANNEL_2):
        channels.append(ChannelData(compression=Compression.RAW))
        infos.append(ChannelInfo(id=channel_id, length=2))
    record = LayerRecord(channel_info=infos, blend_mode=blend, name=name, tagged_blocks=blocks, opacity=opacity,
                         flags=LayerFlags(visible=visible))
    return record, channels


def composite(channels, compression):
    header = FileHeader(width=WIDTH, height=HEIGHT, channels=channels, depth=8, color_mode=ColorMode.RGB)
    image = ImageData(compression=compression)
    data = [plane(9, WIDTH, HEIGHT, c) for c in range(channels)]
    image.set_data(data, header)
    return header, image


def save(path, layers, channels=4, compression=Compression.RLE):
    header, image = composite(channels, compression)
    info = None
    if layers:
        records = LayerRecords([record for record, _ in layers])
        data = ChannelImageData([channels_ for _, channels_ in layers])
        info = LayerInfo(layer_count=len(layers), layer_records=records, channel_image_data=data)
    psd = PSD(header=header, image_data=image,
              layer_and_mask_information=LayerAndMaskInformation(layer_info=info))
    with open(path, 'wb') as f:
        psd.write(f)


def main(out):
    out = Path(out)
    # Bottom first. Indices in the names are the `layer` argument of sample().
    save(out / 'layered.psd', [
        pixel_layer(0, 'Raw base', (0, 0, HEIGHT, WIDTH), Compression.RAW),
        pixel_layer(1, 'Packed offset', (30, 20, 40, 30), Compression.RLE, blend=BlendMode.MULTIPLY, opacity=128),
        pixel_layer(2, 'Zip hidden', (5, 6, 25, 36), Compression.ZIP, visible=False, protected=True, clipping=True),
        pixel_layer(3, 'Predicted edge', (-3, -5, 17, 15), Compression.ZIP_WITH_PREDICTION,
                    blend=BlendMode.SCREEN, mask=((-3, -5, 1, 0), 255, None, 255)),
        divider('</Layer group>', SectionDivider.BOUNDING_SECTION_DIVIDER),
        pixel_layer(4, 'In group', (40, 50, 48, 64), Compression.RLE, blend=BlendMode.OVERLAY,
                    unicode_name='Grüße ✓'),
        divider('Group', SectionDivider.OPEN_FOLDER, blend=BlendMode.PASS_THROUGH),
        pixel_layer(5, 'Pass', (0, 0, 4, 4), Compression.RAW, blend=BlendMode.PASS_THROUGH),
    ])
    save(out / 'flat.psd', [], channels=3)
    save(out / 'flat-raw.psd', [], channels=4, compression=Compression.RAW)
    save(out / 'unknown-blend.psd', [
        pixel_layer(0, 'Subtract', (0, 0, 8, 8), Compression.RAW, blend=BlendMode.SUBTRACT),
    ])
    # One small layer per blend key, named by the key.
    save(out / 'every-blend.psd', [
        pixel_layer(i, mode.value.decode('ascii'), (0, 0, 2, 2), Compression.RAW, blend=mode)
        for i, mode in enumerate(BlendMode)
    ])
    # Bottom first: a hidden group, a half-opaque group holding a multiply group.
    save(out / 'groups.psd', [
        pixel_layer(0, 'Base', (0, 0, HEIGHT, WIDTH), Compression.RAW),
        divider('</Layer group>', SectionDivider.BOUNDING_SECTION_DIVIDER),
        pixel_layer(1, 'Hidden child', (0, 0, 8, 8), Compression.RAW),
        divider('Hidden group', SectionDivider.CLOSED_FOLDER, blend=BlendMode.PASS_THROUGH, visible=False),
        divider('</Layer group>', SectionDivider.BOUNDING_SECTION_DIVIDER),
        pixel_layer(2, 'Half child', (0, 0, 8, 8), Compression.RAW, opacity=128),
        divider('</Layer group>', SectionDivider.BOUNDING_SECTION_DIVIDER),
        pixel_layer(3, 'Inner child', (0, 0, 8, 8), Compression.RAW),
        pixel_layer(4, 'Inner screen', (0, 0, 8, 8), Compression.RAW, blend=BlendMode.SCREEN),
        divider('Inner', SectionDivider.OPEN_FOLDER, marker_blend=BlendMode.MULTIPLY),
        divider('Half group', SectionDivider.OPEN_FOLDER, blend=BlendMode.PASS_THROUGH, opacity=128),
        pixel_layer(5, 'Outside', (0, 0, 8, 8), Compression.RAW),
    ])
    # User masks: values inside their rectangle, transparent outside; then one at density
    # 128 that hides everything inside its rectangle and nothing outside.
    save(out / 'masked.psd', [
        pixel_layer(0, 'Masked', (0, 0, HEIGHT, WIDTH), Compression.RAW, mask=((2, 3, 6, 8), 0, None, None)),
        pixel_layer(1, 'Half masked', (10, 10, 20, 20), Compression.ZIP, mask=((12, 12, 16, 16), 255, 128, 0)),
    ])


if __name__ == '__main__':
    main(sys.argv[1])
