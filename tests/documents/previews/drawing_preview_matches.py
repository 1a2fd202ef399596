"""A drawing made and saved by the developer tool without ever being shown: its stored
preview and thumbnail must show the drawing, composed here independently from the layer
files and properties it stores (zipfile, plistlib, Pillow and NumPy do the reading).

    drawing_preview_matches.py LUMIGRA_DOCS WORKDIR

Exits 0 when the mean difference of each image to the composite is under 2 levels: the
lossless thumbnail as it is, the preview against the composite saved by Pillow as a JPEG
of the same quality (60), since that quality alone blurs the drawing's fine checks by
about 4 levels.
"""
import io
import os
import plistlib
import struct
import subprocess
import sys
import zipfile
from pathlib import Path

import numpy as np
from PIL import Image


def blend(mode, b, s):
    if mode == 0:
        return s
    if mode == 1:
        return b * s
    if mode == 11:  # overlay: hard light with the layers swapped
        return np.where(b <= 0.5, 2 * s * b, 1 - 2 * (1 - s) * (1 - b))
    raise SystemExit(f'the test composes modes 0, 1 and 11 only, not {mode}')


def compose(archive, properties, width, height):
    colour = np.zeros((height, width, 3))
    alpha = np.zeros((height, width, 1))
    for layer in properties['Layers']:
        if layer.get('Hidden') or 'File' not in layer:
            continue
        image = Image.open(io.BytesIO(archive.read('/' + layer['File']))).convert('RGBA')
        assert image.size == (width, height), image.size
        pixels = np.asarray(image, dtype=np.float64) / 255
        cs, a_s = pixels[..., :3], pixels[..., 3:] * layer.get('Opacity', 100) / 100
        mixed = (1 - alpha) * cs + alpha * blend(layer.get('CompositingMode', 0), colour, cs)
        out = a_s + alpha * (1 - a_s)
        colour = np.where(out > 0, (a_s * mixed + alpha * (1 - a_s) * colour) / np.maximum(out, 1e-9), 0)
        alpha = out
    return Image.fromarray(np.round(np.concatenate([colour, alpha], axis=2) * 255).astype(np.uint8), 'RGBA')


def as_jpeg(image, quality):
    encoded = io.BytesIO()
    image.convert('RGB').save(encoded, 'JPEG', quality=quality)
    return Image.open(encoded)


def mean_difference(image, reference):
    a = np.asarray(image.convert('RGB'), dtype=np.float64)
    b = np.asarray(reference.convert('RGB'), dtype=np.float64)
    assert a.shape == b.shape, (a.shape, b.shape)
    return float(np.abs(a - b).mean())


def main(docs, work):
    work = Path(work)
    work.mkdir(parents=True, exist_ok=True)
    drawing = work / 'Made.lmz'
    drawing.unlink(missing_ok=True)
    env = dict(os.environ, LUMIGRA_HOME=str(work / 'home'))
    subprocess.run([docs, 'create', str(drawing), '400x300'], check=True, env=env, stdout=subprocess.DEVNULL)

    data = drawing.read_bytes()
    magic, version, count = struct.unpack('<4sII', data[:12])
    assert magic == b'LMZ_' and version == 1, (magic, version)
    archive = zipfile.ZipFile(io.BytesIO(data[12 + count:]))
    properties = plistlib.loads(archive.read('/Properties.plist'))
    width, height = (int(v) for v in properties['Paper']['Size'].split('x')[:2])

    composite = compose(archive, properties, width, height)
    half = composite.resize((width // 2, height // 2), Image.BOX)
    preview = Image.open(io.BytesIO(archive.read('/QuickLook/Preview.jpg')))
    thumbnail = Image.open(io.BytesIO(data[12:12 + count]))
    failed = False
    for name, image, reference in (('preview', preview, as_jpeg(half, 60)), ('thumbnail', thumbnail, half)):
        difference = mean_difference(image, reference)
        print(f'{name}: {image.size[0]}x{image.size[1]}, mean difference {difference:.2f} levels')
        failed |= difference >= 2
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1], sys.argv[2]))
