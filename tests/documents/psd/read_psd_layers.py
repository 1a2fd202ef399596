"""Reads a PSD with psd-tools and reports what it sees, for the writer tests.

    read_psd_layers.py FILE OUTDIR

Prints "size WIDTH HEIGHT", "resolution DPI" (the horizontal resolution, "none" without
one) and, per layer bottom first, a tab-separated line
"layer NAME KEY OPACITY VISIBLE PROTECTED CLIPPING LEFT TOP RIGHT BOTTOM"; writes every
layer's pixels as OUTDIR/layer-N.rgba and the merged image as OUTDIR/composite.rgba.
"""
import sys
from pathlib import Path

from psd_tools import PSDImage


def main(path, out):
    out = Path(out)
    psd = PSDImage.open(path)
    print('size', psd.width, psd.height)
    resolution = psd.image_resources.get_data(1005)
    print('resolution', 'none' if resolution is None else f'{resolution.horizontal / 65536:g}')
    for index, layer in enumerate(psd._layers):
        record = layer._record
        print('\t'.join(str(v) for v in (
            'layer', layer.name, record.blend_mode.value.decode('ascii'), layer.opacity, int(layer.visible),
            int(record.flags.transparency_protected), int(record.clipping.value), *layer.bbox)))
        image = layer.topil()
        if image is not None:
            (out / f'layer-{index}.rgba').write_bytes(image.convert('RGBA').tobytes())
    (out / 'composite.rgba').write_bytes(psd.topil().convert('RGBA').tobytes())


if __name__ == '__main__':
    main(sys.argv[1], sys.argv[2])
