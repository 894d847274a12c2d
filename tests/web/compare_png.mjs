// Compares two screenshots pixel by pixel: prints the share of pixels that differ by more than
// a little in any channel and the mean difference, and fails when the pictures are not nearly
// the same (sizes differ, over 1% of the pixels differ, or the mean difference is over 2). A
// shot whose point is a small part of the picture gives a smaller share (0.001 for 0.1%).
// usage: node compare_png.mjs A.png B.png [MOST_SHARE]
import { readFileSync } from "node:fs";
import { inflateSync } from "node:zlib";

function decode(path) {
  const b = readFileSync(path);
  if (b.readUInt32BE(0) !== 0x89504e47) throw new Error(`${path} is not a PNG`);
  let off = 8, width = 0, height = 0, depth = 0, type = 0, interlace = 0;
  const idat = [];
  while (off < b.length) {
    const len = b.readUInt32BE(off), kind = b.toString("latin1", off + 4, off + 8);
    const data = b.subarray(off + 8, off + 8 + len);
    if (kind === "IHDR") {
      width = data.readUInt32BE(0); height = data.readUInt32BE(4);
      depth = data[8]; type = data[9]; interlace = data[12];
    } else if (kind === "IDAT") idat.push(data);
    off += 12 + len;
  }
  const channels = { 2: 3, 6: 4 }[type];
  if (depth !== 8 || !channels || interlace) throw new Error(`${path}: only 8-bit RGB(A) PNGs are read`);
  const raw = inflateSync(Buffer.concat(idat));
  const stride = width * channels, out = Buffer.alloc(width * height * 4, 255);
  let prev = Buffer.alloc(stride), pos = 0;
  for (let y = 0; y < height; y++) {
    const filter = raw[pos++], line = Buffer.from(raw.subarray(pos, pos + stride));
    pos += stride;
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? line[i - channels] : 0, up = prev[i], c = i >= channels ? prev[i - channels] : 0;
      let p = 0;
      if (filter === 1) p = a;
      else if (filter === 2) p = up;
      else if (filter === 3) p = (a + up) >> 1;
      else if (filter === 4) {
        const e = a + up - c, pa = Math.abs(e - a), pb = Math.abs(e - up), pc = Math.abs(e - c);
        p = pa <= pb && pa <= pc ? a : pb <= pc ? up : c;
      }
      line[i] = (line[i] + p) & 255;
    }
    for (let x = 0; x < width; x++)
      for (let k = 0; k < 3; k++) out[(y * width + x) * 4 + k] = line[x * channels + k];
    prev = line;
  }
  return { width, height, pixels: out };
}

const [pa, pb, most] = process.argv.slice(2);
const mostShare = most === undefined ? 0.01 : Number(most);
const a = decode(pa), b = decode(pb);
if (a.width !== b.width || a.height !== b.height) {
  console.log(`${pa} is ${a.width}x${a.height}, ${pb} is ${b.width}x${b.height}`);
  process.exit(1);
}
let differing = 0, sum = 0;
const n = a.width * a.height;
for (let i = 0; i < n; i++) {
  let most = 0;
  for (let k = 0; k < 3; k++) {
    const d = Math.abs(a.pixels[i * 4 + k] - b.pixels[i * 4 + k]);
    sum += d;
    most = Math.max(most, d);
  }
  if (most > 8) differing++;
}
const share = differing / n, mean = sum / (n * 3);
const ok = share <= mostShare && mean <= 2;
console.log(`${pb}: ${(share * 100).toFixed(3)}% of the pixels differ, mean difference ${mean.toFixed(3)}${ok ? "" : " (too far apart)"}`);
process.exit(ok ? 0 : 1);
