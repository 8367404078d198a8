/*
 * Builds small picture files in memory. For PNG and JPEG, a public encoder lays the samples out in
 * rows and fills plain tables, then a helper that holds the jump point makes the library calls and
 * reports success as a bool. A library error comes back to the encoder as false, and it then
 * returns an empty vector instead of a partial file. BMP and TGA use no library: their headers are
 * written field by field through ByteWriter and joined to tables and pixels the caller has already
 * laid out. SamplePictures runs all of these to make the shared set of samples.
 */
#include "tests/images/PictureFixtures.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace testing_support {

namespace {

// libpng and libjpeg leave by longjmp on an error: the functions that set
// the jump point hold only plain data, their callers the C++ objects.

void OnPngWriteError(png_structp png, png_const_charp) {
    // Lands in WritePng's setjmp, which then returns 1 and so takes the failure branch. libpng
    // requires that an error handler does not return.
    png_longjmp(png, 1);
}

// Passing a null handler instead would make libpng print its warnings to stderr.
void OnPngWriteWarning(png_structp, png_const_charp) {}

// libpng calls this many times for one file, so each piece is appended. The io pointer is the
// vector that WritePng registered.
void WritePngBytes(png_structp png, png_bytep data, png_size_t size) {
    auto* out = static_cast<FileBytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}

// A vector has nothing to flush, but a null flush function would select libpng's stdio one, which
// takes the io pointer for a FILE*.
void FlushPng(png_structp) {}

// Fixed arrays rather than vectors, so that WritePng can be left by longjmp without skipping a
// destructor. EncodePng fills it beforehand.
struct PngTables {
    png_color colours[256];
    int colourCount;
    png_byte alphas[256];
    int alphaCount;
    png_color_16 key;
    bool hasKey;
};

// Returns false if libpng raised an error at any step. Everything it points to belongs to
// EncodePng, which also destroys png and info afterwards, whatever the result.
bool WritePng(png_structp png, png_infop info, const PngLayout* layout, FileBytes* out, png_bytep* rows,
              PngTables* tables) {
    // Has to precede the other libpng calls, since any of them may jump here.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, out, WritePngBytes, FlushPng);
    // Indices past the palette are written as given, for the readers' tests.
    png_set_check_for_invalid_index(png, 0);
    // The header comes first because libpng checks the palette and transparency set below against
    // its colour type and bit depth.
    png_set_IHDR(png, info, static_cast<png_uint_32>(layout->width), static_cast<png_uint_32>(layout->height),
                 layout->bitDepth, layout->colourType, layout->interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (tables->colourCount > 0) png_set_PLTE(png, info, tables->colours, tables->colourCount);
    // tRNS has two forms: a list of alphas for palette entries, or one colour key for grey and
    // RGB. Each call passes null for the form it does not use.
    if (tables->alphaCount > 0) png_set_tRNS(png, info, tables->alphas, tables->alphaCount, nullptr);
    if (tables->hasKey) png_set_tRNS(png, info, nullptr, 0, &tables->key);
    png_write_info(png, info);
    // Makes all seven Adam7 passes itself when the picture is interlaced, so rows are always given
    // whole.
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

struct JpegWriteFailure {
    // Must stay the first member: OnJpegWriteError casts the manager's address back to the whole
    // struct.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// Replaces libjpeg's default error_exit, which would end the whole test process.
[[noreturn]] void OnJpegWriteError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegWriteFailure*>(info->err)->jump, 1);
}

// Returns false if libjpeg raised an error. Expects info already created and its image size set;
// scans and rows must stay alive until it returns, as libjpeg keeps the pointer to the script.
bool WriteJpeg(jpeg_compress_struct* info, JpegWriteFailure* failure, unsigned char** out, unsigned long* size,
               J_COLOR_SPACE space, int components, const jpeg_scan_info* scans, int scanCount, bool progressive,
               JSAMPROW* rows) {
    if (setjmp(failure->jump)) return false;
    jpeg_mem_dest(info, out, size);
    info->input_components = components;
    // Set before jpeg_set_defaults, which derives the file's colour space and component count from
    // it: RGB input is stored as YCbCr.
    info->in_color_space = space;
    jpeg_set_defaults(info);
    // Quality 100 makes every quantisation step 1, so the decoded colours stay close to the
    // samples.
    jpeg_set_quality(info, 100, TRUE);
    // No chroma subsampling: colours stay where they are drawn.
    for (int i = 0; i < info->num_components; ++i) {
        // Has to follow jpeg_set_defaults, which gives the luma of a YCbCr picture factors of 2 by
        // 2.
        info->comp_info[i].h_samp_factor = 1;
        info->comp_info[i].v_samp_factor = 1;
    }
    if (progressive) jpeg_simple_progression(info);
    // With no script and no progression, scan_info stays null from the defaults and libjpeg writes
    // one sequential scan. A script whose first scan covers only coefficient 0 switches it to
    // progressive mode by itself.
    if (scanCount > 0) {
        info->scan_info = scans;
        info->num_scans = scanCount;
    }
    jpeg_start_compress(info, TRUE);
    // libjpeg may take fewer rows than offered; next_scanline tells how many it has taken so far.
    while (info->next_scanline < info->image_height) {
        jpeg_write_scanlines(info, rows + info->next_scanline, info->image_height - info->next_scanline);
    }
    jpeg_finish_compress(info);
    return true;
}

// Creation can fail too, so it needs a jump point of its own. That point is dead once this
// function returns, which is why WriteJpeg sets failure->jump again.
bool CreateJpegWriter(jpeg_compress_struct* info, JpegWriteFailure* failure) {
    if (setjmp(failure->jump)) return false;
    jpeg_create_compress(info);
    return true;
}

}  // namespace

FileBytes EncodePng(const PngLayout& layout) {
    const int channels = layout.colourType == kPngRgb         ? 3
                         : layout.colourType == kPngGreyAlpha ? 2
                         : layout.colourType == kPngRgba      ? 4
                                                              : 1;
    const std::size_t perRow = static_cast<std::size_t>(layout.width) * static_cast<std::size_t>(channels);
    // Each row starts on a byte boundary, so its bits are rounded up: 3 indices of 4 bits are 12
    // bits, (12 + 7) / 8 = 2 bytes.
    const std::size_t rowBytes = (perRow * static_cast<std::size_t>(layout.bitDepth) + 7) / 8;
    std::vector<png_byte> pixels(rowBytes * static_cast<std::size_t>(layout.height), 0);
    // Missing samples stay 0 and surplus ones are ignored.
    for (std::size_t i = 0; i < layout.samples.size() && i < perRow * static_cast<std::size_t>(layout.height); ++i) {
        const std::size_t row = i / perRow, column = i % perRow;
        png_byte* line = pixels.data() + row * rowBytes;
        const unsigned value = layout.samples[i];
        if (layout.bitDepth == 16) {
            // PNG stores 16-bit samples high byte first: 6000 is 0x1770, written 0x17, 0x70.
            line[column * 2] = static_cast<png_byte>(value >> 8);
            line[column * 2 + 1] = static_cast<png_byte>(value);
        } else if (layout.bitDepth == 8) {
            line[column] = static_cast<png_byte>(value);
        } else {
            // Smaller samples fill each byte from its high bits. At 4 bits, column 0 is shifted by
            // 4 and column 1 by 0, so indices 0, 1, 2 become 0x01, 0x20. A sample must fit in
            // bitDepth bits, or it would set bits of its left neighbour.
            const std::size_t bit = column * static_cast<std::size_t>(layout.bitDepth);
            const unsigned shift = 8 - static_cast<unsigned>(layout.bitDepth) - static_cast<unsigned>(bit % 8);
            line[bit / 8] = static_cast<png_byte>(line[bit / 8] | value << shift);
        }
    }
    std::vector<png_bytep> rows(static_cast<std::size_t>(layout.height));
    // These point into pixels, which must not be resized from here on.
    for (std::size_t y = 0; y < rows.size(); ++y) rows[y] = pixels.data() + y * rowBytes;

    PngTables tables{};
    tables.colourCount = static_cast<int>(layout.palette.size());
    // The tables hold 256 entries, PNG's maximum, so the palette may not be longer.
    for (std::size_t i = 0; i < layout.palette.size(); ++i) {
        tables.colours[i] = {layout.palette[i].red, layout.palette[i].green, layout.palette[i].blue};
        tables.alphas[i] = layout.palette[i].alpha;
        // Ends as one past the last entry that is not opaque: alphas 255, 128, 255 give 2, and an
        // all-opaque palette gives 0 and no tRNS.
        if (layout.palette[i].alpha != 255) tables.alphaCount = static_cast<int>(i) + 1;
    }
    if (!layout.transparentColour.empty()) {
        tables.hasKey = true;
        if (layout.transparentColour.size() == 1) {
            tables.key.gray = layout.transparentColour[0];
        } else {
            tables.key.red = layout.transparentColour[0];
            tables.key.green = layout.transparentColour[1];
            tables.key.blue = layout.transparentColour[2];
        }
    }

    FileBytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngWriteError, OnPngWriteWarning);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    const bool written = info != nullptr && WritePng(png, info, &layout, &out, rows.data(), &tables);
    // Accepts null pointers, so it also serves when one of the structs could not be created.
    png_destroy_write_struct(&png, &info);
    // libpng may have written the signature and some chunks before it failed.
    if (!written) out.clear();
    return out;
}

// A chunk is a 4-byte length, a 4-byte type, the data and a 4-byte checksum. The length is left
// alone, so the new bytes must fit within the existing data. For the header chunk at 8, at = 4 is
// the height: it starts at byte 8 + 8 + 4 = 20.
void RewritePngChunk(FileBytes& png, std::size_t chunk, std::size_t at, std::initializer_list<std::uint8_t> bytes) {
    const std::size_t length = std::size_t{png[chunk]} << 24 | std::size_t{png[chunk + 1]} << 16 |
                               std::size_t{png[chunk + 2]} << 8 | png[chunk + 3];
    std::copy(bytes.begin(), bytes.end(), png.begin() + static_cast<std::ptrdiff_t>(chunk + 8 + at));
    // The checksum covers type and data but not the length field, hence the start at chunk + 4 and
    // the 4 extra bytes.
    const uLong crc = crc32(0, png.data() + chunk + 4, static_cast<uInt>(length + 4));
    for (std::size_t i = 0; i < 4; ++i) png[chunk + 8 + length + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
}

FileBytes EncodeJpeg(int width, int height, JpegColours colours, const FileBytes& samples, JpegCoding coding) {
    const int components = colours == JpegColours::Grey ? 1 : colours == JpegColours::Rgb ? 3 : 4;
    const J_COLOR_SPACE space = colours == JpegColours::Grey  ? JCS_GRAYSCALE
                                : colours == JpegColours::Rgb ? JCS_RGB
                                                              : JCS_CMYK;
    // libjpeg takes non-const rows, and the resize gives exactly the bytes they span: short input
    // is padded with 0, surplus cut off.
    FileBytes copy = samples;
    copy.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                static_cast<std::size_t>(components));
    std::vector<JSAMPROW> rows(static_cast<std::size_t>(height));
    for (std::size_t y = 0; y < rows.size(); ++y) {
        rows[y] = copy.data() + y * static_cast<std::size_t>(width) * static_cast<std::size_t>(components);
    }
    JpegWriteFailure failure{};
    jpeg_compress_struct info{};
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = OnJpegWriteError;
    // jpeg_create_compress clears the struct except for its error manager and client data, so err
    // is set before it and the image size after.
    if (!CreateJpegWriter(&info, &failure)) return {};
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    // Starting from null makes libjpeg allocate the buffer with malloc; this function has to free
    // it, as jpeg_destroy_compress does not.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // The DC coefficient in one scan, then each AC coefficient's bits from
    // the seventh down, one scan each.
    std::vector<jpeg_scan_info> scans;
    // The script names component 0 alone, so it suits grey pictures only. Each AC coefficient
    // takes one scan for its value without the low 7 bits and seven more for those bits, from 7 to
    // 6 down to 1 to 0: 1 + 63 * 8 = 505 scans.
    if (coding == JpegCoding::EveryBitItsOwnScan) {
        scans.push_back({1, {0}, 0, 0, 0, 0});
        for (int k = 1; k < 64; ++k) {
            scans.push_back({1, {0}, k, k, 0, 7});
            for (int bit = 7; bit > 0; --bit) scans.push_back({1, {0}, k, k, bit, bit - 1});
        }
    }
    const bool written = WriteJpeg(&info, &failure, &buffer, &size, space, components, scans.data(),
                                   static_cast<int>(scans.size()), coding == JpegCoding::Progressive, rows.data());
    // Needed after a failed write as well, since the jump leaves libjpeg's memory pools allocated.
    jpeg_destroy_compress(&info);
    FileBytes out;
    if (written) out.assign(buffer, buffer + size);
    std::free(buffer);
    return out;
}

// Adds no padding: the caller's pixel rows must already be filled up to multiples of 4 bytes. A
// 40-byte info and a palette of two 4-byte entries put the pixels at 14 + 40 + 8 = 62.
FileBytes BmpFile(const FileBytes& info, const FileBytes& tables, const FileBytes& pixels) {
    const auto offset = static_cast<std::uint32_t>(14 + info.size() + tables.size());
    ByteWriter file;
    file.U8('B').U8('M');
    file.U32(offset + static_cast<std::uint32_t>(pixels.size()));  // the file's size
    file.U32(0);                                                   // reserved
    file.U32(offset);                                              // where the pixels start
    return file.Append(info).Append(tables).Append(pixels).bytes;
}

// A negative height means rows stored from the top; the cast keeps its two's complement bits, so
// -2 is written as 0xfffffffe. coloursUsed 0 stands for the full palette of the bit depth.
FileBytes BmpInfoHeader(std::int32_t width, std::int32_t height, int bitsPerPixel, std::uint32_t compression,
                        std::uint32_t coloursUsed) {
    ByteWriter header;
    header.U32(40);
    header.U32(static_cast<std::uint32_t>(width)).U32(static_cast<std::uint32_t>(height));
    header.U16(1).U16(static_cast<unsigned>(bitsPerPixel));  // planes, bits per pixel
    header.U32(compression).U32(0);                          // compression, pixel data size
    // In pixels per metre: 72 / 0.0254 is about 2835.
    header.U32(2835).U32(2835);                              // 72 dots per inch
    header.U32(coloursUsed).U32(0);                          // colours used, important
    return header.bytes;
}

FileBytes TgaHeader(const TgaLayout& layout) {
    ByteWriter header;
    header.U8(static_cast<unsigned>(layout.idLength)).U8(static_cast<unsigned>(layout.mapType));
    header.U8(static_cast<unsigned>(layout.imageType));
    header.U16(static_cast<unsigned>(layout.mapFirst)).U16(static_cast<unsigned>(layout.mapLength));
    header.U8(static_cast<unsigned>(layout.mapEntryBits));
    header.U16(0).U16(0);  // origin on screen
    header.U16(static_cast<unsigned>(layout.width)).U16(static_cast<unsigned>(layout.height));
    // In the descriptor, 0x20 means the top row comes first, and the low four bits count the alpha
    // bits per pixel.
    header.U8(static_cast<unsigned>(layout.pixelBits)).U8(static_cast<unsigned>(layout.descriptor));
    return header.bytes;
}

Decoded Decode(const FileBytes& bytes, const std::string& name) {
    Decoded decoded;
    decoded.ok = images::DecodePicture(bytes, name, decoded.picture, decoded.error);
    return decoded;
}

// The tests rely on these names and this order: the .tga ending marks the files without a
// signature, and the last entry must stay the grey TGA. Each file must decode without error, and
// each of its prefixes is decoded too, so they are kept tiny.
std::vector<NamedPicture> SamplePictures() {
    std::vector<NamedPicture> pictures;
    const auto add = [&](std::string name, FileBytes bytes) {
        pictures.push_back({std::move(name), std::move(bytes)});
    };

    PngLayout palette{3, 2, kPngPalette, 4};
    palette.samples = {0, 1, 2, 2, 1, 0};
    palette.palette = {{255, 0, 0, 255}, {0, 255, 0, 128}, {0, 0, 255, 0}};
    add("palette4.png", EncodePng(palette));
    // At 5 x 4 the third Adam7 pass is empty, as it starts at row 4. The samples climb to 57000,
    // and only the third, 6000, matches the colour key.
    PngLayout grey{5, 4, kPngGrey, 16, true};
    for (int i = 0; i < 20; ++i) grey.samples.push_back(static_cast<std::uint16_t>(i * 3000));
    grey.transparentColour = {6000};
    add("grey16_interlaced.png", EncodePng(grey));
    PngLayout rgba{3, 3, kPngRgba, 8};
    for (int i = 0; i < 36; ++i) rgba.samples.push_back(static_cast<std::uint16_t>(i * 7));
    add("rgba8.png", EncodePng(rgba));
    PngLayout greyAlpha{2, 2, kPngGreyAlpha, 8};
    greyAlpha.samples = {0, 255, 64, 128, 128, 0, 255, 255};
    add("grey_alpha.png", EncodePng(greyAlpha));

    FileBytes rgb;
    // The values wrap at 256: the 53rd is 260, stored as 4.
    for (int i = 0; i < 8 * 8 * 3; ++i) rgb.push_back(static_cast<std::uint8_t>(i * 5));
    add("rgb.jpg", EncodeJpeg(8, 8, JpegColours::Rgb, rgb));
    add("progressive.jpg", EncodeJpeg(8, 8, JpegColours::Rgb, rgb, JpegCoding::Progressive));
    add("grey.jpg", EncodeJpeg(8, 8, JpegColours::Grey, FileBytes(64, 100)));
    add("cmyk.jpg", EncodeJpeg(8, 8, JpegColours::Cmyk, FileBytes(256, 200)));

    // 3 x 2, 8-bit, five palette entries, blue first.
    add("palette8.bmp",
        BmpFile(BmpInfoHeader(3, 2, 8, 0, 5), {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 0, 0, 255, 0, 9, 9, 9, 0},
                {0, 1, 2, 0, 3, 4, 0, 1, 0, 0, 0, 0}));
    // Nine 1-bit pixels need 2 bytes, padded to 4: 0xa5, 0x80 reads 1 0 1 0 0 1 0 1, then 1.
    add("palette1_topdown.bmp",
        BmpFile(BmpInfoHeader(9, -2, 1), {0, 0, 0, 0, 255, 255, 255, 0}, {0xa5, 0x80, 0, 0, 0x5a, 0x00, 0, 0}));
    // RLE8: a run, an absolute run of three (padded), end of line, a move,
    // a run, end of picture.
    add("rle8.bmp", BmpFile(BmpInfoHeader(4, 3, 8, 1, 3), {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0},
                            {1, 2, 0, 3, 0, 1, 2, 0, 0, 0, 0, 2, 1, 1, 2, 1, 0, 1}));
    // The run 5, 0x10 alternates its two nibbles: 1 0 1 0 1. After the end of line, 0, 5 announces
    // five literal nibbles, 0 1 1 0 1, whose three bytes are padded to four.
    add("rle4.bmp", BmpFile(BmpInfoHeader(5, 2, 4, 2, 2), {0, 0, 0, 0, 255, 255, 255, 0},
                            {5, 0x10, 0, 0, 0, 5, 0x01, 0x10, 0x10, 0, 0, 1}));
    add("rgb24.bmp", BmpFile(BmpInfoHeader(2, 2, 24), {}, {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0}));
    // Compression 3 puts three channel masks after the header: 0xf800, 0x07e0 and 0x001f. The two
    // pixels equal the first two masks, so they are pure red and pure green.
    add("rgb565.bmp", BmpFile(BmpInfoHeader(2, 1, 16, 3), {0, 0xf8, 0, 0, 0xe0, 0x07, 0, 0, 0x1f, 0, 0, 0},
                              {0x00, 0xf8, 0xe0, 0x07}));
    add("argb32.bmp", BmpFile(BmpInfoHeader(2, 1, 32), {}, {1, 2, 3, 128, 4, 5, 6, 255}));

    // Indices past the palette, read as opaque black: a 4-bit BMP of three
    // colours that uses index 5; a TGA whose map holds entries 4 and 5 and
    // whose pixels use 2 and 7; an 8-bit PNG of two colours that uses 3.
    add("short_palette.bmp",
        BmpFile(BmpInfoHeader(3, 1, 4, 0, 3), {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0}, {0x05, 0x20, 0, 0}));
    add("short_map.tga",
        ByteWriter{}.Append(TgaHeader({0, 1, 1, 4, 2, 24, 3, 1, 8, 0})).Append({0, 0, 255, 0, 255, 0, 2, 5, 7}).bytes);
    PngLayout shortPalette{3, 1, kPngPalette, 8};
    shortPalette.samples = {3, 0, 1};
    shortPalette.palette = {{255, 0, 0, 255}, {0, 0, 255, 128}};
    add("short_palette.png", EncodePng(shortPalette));

    // 2 x 2 colour-mapped, map entries 4 to 6 of 24 bits; then RLE true
    // colour, 16-bit with alpha, grey from the top.
    add("mapped.tga", ByteWriter{}
                          .Append(TgaHeader({0, 1, 1, 4, 3, 24, 2, 2, 8, 0}))
                          .Append({0, 0, 255, 0, 255, 0, 255, 0, 0, 4, 5, 6, 4})
                          .bytes);
    // A packet's low seven bits hold its count less one, the high bit marks a run: 0x82 repeats
    // one pixel three times, 0x02 precedes three literal pixels.
    add("rle24.tga", ByteWriter{}
                         .Append(TgaHeader({0, 0, 10, 0, 0, 0, 3, 2, 24, 0x20}))
                         .Append({0x82, 1, 2, 3, 0x02, 4, 5, 6, 7, 8, 9, 10, 11, 12})
                         .bytes);
    // The pixels are 0x801f, full blue with the alpha bit set, and 0x03e0, full green with it
    // clear.
    add("argb16.tga",
        ByteWriter{}.Append(TgaHeader({0, 0, 2, 0, 0, 0, 2, 1, 16, 1})).Append({0x1f, 0x80, 0xe0, 0x03}).bytes);
    // The letters are the 3-byte ID field, which a reader has to skip to reach the pixels.
    add("grey.tga",
        ByteWriter{}.Append(TgaHeader({3, 0, 3, 0, 0, 0, 2, 2, 8, 0x20})).Append({'a', 'b', 'c', 1, 2, 3, 4}).bytes);
    return pictures;
}

}  // namespace testing_support
