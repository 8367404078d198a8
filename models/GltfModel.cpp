// The glTF reader: tinygltf parses the JSON and loads the buffers through
// the callbacks here, which read only checked files within the model's
// folder and keep images' bytes without decoding them; the meshes are then
// read from the buffers with every range checked here.
#include "models/GltfModel.h"

#include "models/MeshBuilding.h"
#include "models/TexturePath.h"

// No image decoder, no image writer, no reading of image files: an image is
// only a name or bytes kept for later.
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <tiny_gltf.h>

#include <bit>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <set>

namespace models {
namespace {

using Json = nlohmann::json;
using Matrix = std::array<double, 16>;  // column-major, as glTF stores it

// The most triangles a model's meshes hold in all.
constexpr std::size_t kMaxModelTriangles = std::size_t(1) << 20;

// Deeper JSON than this is refused before any parser walks it.
constexpr int kMaxJsonDepth = 64;

constexpr std::uint32_t kGlbMagic = 0x46546C67;  // "glTF"
// The chunk types are compared with what U32At returns, so their constants, like kGlbMagic, hold
// the file's first byte in the lowest eight bits.
constexpr std::uint32_t kChunkJson = 0x4E4F534A;
constexpr std::uint32_t kChunkBin = 0x004E4942;

// Reads four bytes as a little-endian word whatever the host's byte order and whatever the
// alignment of offset. It checks no range: the caller must know that offset + 4 bytes exist, as
// CheckGlb does before each use.
std::uint32_t U32At(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return std::uint32_t(bytes[offset]) | (std::uint32_t(bytes[offset + 1]) << 8) |
           (std::uint32_t(bytes[offset + 2]) << 16) | (std::uint32_t(bytes[offset + 3]) << 24);
}

// The header and chunks of a .glb, checked before tinygltf reads them; sets
// json to the JSON chunk's text.
std::string CheckGlb(std::span<const std::uint8_t> bytes, std::string_view& json) {
    // The size test comes first and guards the three header words, which take 12 bytes, so U32At
    // never reads past a shorter file.
    if (bytes.size() < 12 || U32At(bytes, 0) != kGlbMagic) return "not a .glb model: it does not start with \"glTF\"";
    if (const std::uint32_t version = U32At(bytes, 4); version != 2) {
        return "glb header: version " + std::to_string(version) + " is not read (version 2 is)";
    }
    // The declared length must equal the file's size exactly: a truncated file and one with extra
    // bytes at the end are both refused. From here on bytes.size() can stand for the end of the
    // last chunk.
    if (const std::uint32_t length = U32At(bytes, 8); length != bytes.size()) {
        return "glb header: says " + std::to_string(length) + " bytes, the file has " + std::to_string(bytes.size());
    }
    std::size_t offset = 12;
    // Walks the chunks with offset never beyond bytes.size(), which keeps the unsigned
    // subtractions below from wrapping. The loop ends when a chunk finishes exactly at the end of
    // the file.
    for (int chunk = 0; offset < bytes.size(); ++chunk) {
        const std::string label = "glb chunk " + std::to_string(chunk);
        if (bytes.size() - offset < 8) return label + ": its header runs past the end of the file";
        const std::uint32_t length = U32At(bytes, offset);
        const std::uint32_t type = U32At(bytes, offset + 4);
        offset += 8;
        // Compares with the bytes that remain rather than adding length to offset, so a huge
        // length cannot overflow. With 100 bytes and offset 20, a length of 80 passes and 84 is
        // refused.
        if (length > bytes.size() - offset) {
            return label + ": says " + std::to_string(length) + " bytes, " + std::to_string(bytes.size() - offset) +
                   " remain";
        }
        // The 12-byte header and the 8-byte chunk headers are multiples of 4, so with this rule
        // the content of each chunk begins at a multiple of 4 in the file.
        if (length % 4 != 0) return label + ": its length " + std::to_string(length) + " is not a multiple of 4";
        if (chunk == 0 && type != kChunkJson) return label + ": the first chunk is not JSON";
        // The first two chunks have fixed types. A third or later chunk may have any type: its
        // range and length are checked, and its content is passed over.
        if (chunk == 1 && type != kChunkBin) return label + ": the second chunk is not BIN";
        // The view points into bytes and copies nothing, so it is valid only as long as the
        // caller's file data is.
        if (chunk == 0) json = std::string_view(reinterpret_cast<const char*>(bytes.data() + offset), length);
        offset += length;
    }
    // Reached with an empty view when the file ends right after its header, or when the JSON chunk
    // has length 0.
    if (json.empty()) return "glb: has no JSON chunk";
    return {};
}

// How deeply arrays and objects nest in JSON text, strings skipped.
int JsonDepth(std::string_view text) {
    // A flat scan without recursion, so the measuring itself uses constant stack however deep the
    // text nests. It does not validate JSON. For example {"a":[1,[2]]} gives 3, and {"a":"[[["}
    // gives 1, because brackets within strings do not count.
    int depth = 0, deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // The character after a backslash is skipped whatever it is, so an escaped quote does
            // not end the string and an escaped backslash does not escape the quote that follows
            // it.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // The depth is raised before the comparison, so a single empty object already counts
            // as 1. The caller compares this maximum with kMaxJsonDepth before the text is handed
            // to Json::parse.
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

// The first line of tinygltf's message, a data URI's content left out.
std::string LibraryMessage(const std::string& message) {
    std::string line = FirstLine(message);
    const std::string marker = "base64,";
    // Handles each marker in the line. The search goes on from at + 1, which is enough because the
    // inserted dots cannot form a new marker.
    for (std::size_t at = line.find(marker); at != std::string::npos; at = line.find(marker, at + 1)) {
        const std::size_t start = at + marker.size();
        std::size_t end = start;
        // Takes the run of base64 characters after the marker, so that "base64,iVBOR= bad" becomes
        // "base64,... bad". The cast to unsigned char is needed because std::isalnum is undefined
        // for negative values other than EOF.
        while (end < line.size() && (std::isalnum(static_cast<unsigned char>(line[end])) || line[end] == '+' ||
                                     line[end] == '/' || line[end] == '=')) {
            ++end;
        }
        line.replace(start, end - start, "...");
    }
    return line;
}

// Tells content held in the URI itself from a path. CheckJson uses it to leave such URIs out of
// the path check, and TexturePathOf to decide whether an image has a file of its own.
bool IsDataUri(std::string_view uri) {
    return uri.starts_with("data:");
}

// Percent-decoding has to come before a path is checked or joined: "%2E%2E/a.bin" looks harmless
// as text but decodes to "../a.bin". The library's own decoder is used, so both sides agree on the
// result.
std::string DecodedUri(const std::string& uri) {
    return tinygltf::dlib::urldecode(uri);
}

// What tinygltf would read or trust unchecked: the URIs of buffers and
// images, and the bufferViews' ranges within the buffers' declared lengths.
std::string CheckJson(const Json& root) {
    // Gives false for an element that is no object or has no string as its uri, such as a buffer
    // held in the .glb's BIN chunk or an image in a bufferView. Those have no path to check.
    const auto uriOf = [](const Json& element, std::string& uri) {
        if (!element.is_object()) return false;
        const auto found = element.find("uri");
        if (found == element.end() || !found->is_string()) return false;
        uri = found->get<std::string>();
        return true;
    };
    std::vector<std::uint64_t> bufferLengths;
    // Buffers are walked before the bufferViews below, since these need the complete list of
    // buffer lengths. The first letter of kind tells the two lists apart in the loop.
    for (const char* kind : {"buffers", "images"}) {
        const auto list = root.find(kind);
        if (list == root.end() || !list->is_array()) continue;
        for (std::size_t i = 0; i < list->size(); ++i) {
            const Json& element = (*list)[i];
            if (kind[0] == 'b') {
                const auto length = element.is_object() ? element.find("byteLength") : element.end();
                // One entry is pushed for each buffer, even a malformed one, so that positions
                // here match the buffer indices the views use. A missing or unusable byteLength
                // counts as 0, and a view that takes bytes from such a buffer is then refused.
                bufferLengths.push_back(
                    length != element.end() && length->is_number_unsigned() ? length->get<std::uint64_t>() : 0);
            }
            std::string uri;
            if (!uriOf(element, uri) || IsDataUri(uri)) continue;
            if (const std::string wrong = CheckRelativeReference(DecodedUri(uri)); !wrong.empty()) {
                return std::string(kind[0] == 'b' ? "buffer " : "image ") + std::to_string(i) + " uri " + Quoted(uri) +
                       ": " + wrong;
            }
        }
    }
    const auto views = root.find("bufferViews");
    if (views == root.end() || !views->is_array()) return {};
    for (std::size_t i = 0; i < views->size(); ++i) {
        const Json& view = (*views)[i];
        // A malformed view, or one without an unsigned buffer index, is passed over: this function
        // judges only URIs and ranges, not the whole schema.
        if (!view.is_object()) continue;
        // A missing byteOffset counts as 0, which is glTF's default.
        const auto number = [&view](const char* name) -> std::uint64_t {
            const auto found = view.find(name);
            return found != view.end() && found->is_number_unsigned() ? found->get<std::uint64_t>() : 0;
        };
        const auto buffer = view.find("buffer");
        if (buffer == view.end() || !buffer->is_number_unsigned()) continue;
        const std::uint64_t index = buffer->get<std::uint64_t>();
        const std::string label = "bufferView " + std::to_string(i);
        if (index >= bufferLengths.size()) {
            return label + ": buffer " + std::to_string(index) + " out of range (" +
                   std::to_string(bufferLengths.size()) + " buffers)";
        }
        const std::uint64_t offset = number("byteOffset"), length = number("byteLength");
        // The offset is tested first so that the subtraction cannot wrap. With a buffer of 100
        // bytes and an offset of 80, a length of 20 passes and 30 is refused. These are declared
        // lengths; ViewAccessor repeats the test against the bytes really loaded.
        if (offset > bufferLengths[index] || length > bufferLengths[index] - offset) {
            return label + ": runs past the end of buffer " + std::to_string(index) + " (" +
                   std::to_string(bufferLengths[index]) + " bytes)";
        }
    }
    return {};
}

// The file-system callbacks: only files the model's reader gives, by paths
// relative to the model's folder that stay within it; nothing is written.
struct Files {
    const CompanionReader* readFile = nullptr;
};

// Drops one leading "./", which a lookup in the current folder puts before a name, so that
// "./a.bin" and "a.bin" are checked and asked for as the same file.
std::string Relative(const std::string& path) {
    return path.starts_with("./") ? path.substr(2) : path;
}

// Any checked path "exists": the read that follows finds out, so that a
// buffer is read once.
bool FileExists(const std::string& path, void*) {
    // Since the file itself is not touched here, a missing one shows up later, as ReadFile's "not
    // found".
    return CheckRelativeReference(Relative(path)).empty();
}

std::string ExpandFilePath(const std::string& path, void*) {
    return path;  // never expanded: no shell, no home folder
}

bool ReadFile(std::vector<unsigned char>* out, std::string* error, const std::string& path, void* data) {
    const std::string relative = Relative(path);
    // The path is checked again where the file is really opened, so that the rule holds for each
    // path the library passes, not just for the URIs CheckJson saw.
    if (const std::string wrong = CheckRelativeReference(relative); !wrong.empty()) {
        if (error) *error = wrong;
        return false;
    }
    // Read straight into tinygltf's vector, which becomes the buffer's data:
    // a buffer's bytes are not copied.
    if (!(*static_cast<Files*>(data)->readFile)(relative, *out)) {
        if (error) *error = "not found";
        return false;
    }
    return true;
}

// The library's set of callbacks includes a writer, so one is supplied that always fails and
// leaves the disk as it was.
bool WriteFile(std::string* error, const std::string&, const std::vector<unsigned char>&, void*) {
    if (error) *error = "the model reader writes nothing";
    return false;
}

// Keeps an image's bytes (a data URI's, a bufferView's) as they are.
bool KeepImage(tinygltf::Image* image, const int, std::string*, std::string*, int, int, const unsigned char* bytes,
               int size, void*) {
    // Copies the still encoded bytes into the image, where ImageExtension and TexturePathOf find
    // them later. Width, height and the other pixel fields are left as they were, and returning
    // true makes the library take the image as loaded.
    image->image.assign(bytes, bytes + size);
    return true;
}

Matrix Identity() {
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

// Computes a * b, which applies b first and then a. Build relies on this order: it passes the
// parent's world matrix as a and the node's own as b. The element in a given row and column lies
// at column * 4 + row.
Matrix Multiply(const Matrix& a, const Matrix& b) {
    Matrix product{};
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            double sum = 0;
            for (int k = 0; k < 4; ++k) sum += a[k * 4 + row] * b[column * 4 + k];
            product[column * 4 + row] = sum;
        }
    }
    return product;
}

// A node's own matrix: its matrix, or translation * rotation * scale.
std::string LocalMatrix(const tinygltf::Node& node, Matrix& local) {
    // A matrix takes precedence: when one is given, translation, rotation and scale are not looked
    // at. An empty list means the field was absent, and an absent field takes its neutral value
    // below.
    if (!node.matrix.empty()) {
        if (node.matrix.size() != 16) return "matrix has " + std::to_string(node.matrix.size()) + " numbers, not 16";
        std::copy(node.matrix.begin(), node.matrix.end(), local.begin());
        return {};
    }
    if (!node.translation.empty() && node.translation.size() != 3) return "translation needs 3 numbers";
    if (!node.rotation.empty() && node.rotation.size() != 4) return "rotation needs 4 numbers";
    if (!node.scale.empty() && node.scale.size() != 3) return "scale needs 3 numbers";
    const double t[3] = {node.translation.empty() ? 0 : node.translation[0],
                         node.translation.empty() ? 0 : node.translation[1],
                         node.translation.empty() ? 0 : node.translation[2]};
    // The quaternion is stored as x, y, z, w. Its neutral value is 0, 0, 0, 1, so w defaults to 1
    // while the others default to 0.
    const double x = node.rotation.empty() ? 0 : node.rotation[0], y = node.rotation.empty() ? 0 : node.rotation[1],
                 z = node.rotation.empty() ? 0 : node.rotation[2], w = node.rotation.empty() ? 1 : node.rotation[3];
    const double s[3] = {node.scale.empty() ? 1 : node.scale[0], node.scale.empty() ? 1 : node.scale[1],
                         node.scale.empty() ? 1 : node.scale[2]};
    // The rotation matrix of a unit quaternion, three numbers per column. For a quarter turn about
    // z, z and w are both about 0.7071, so r[0] is 0 and r[1] is 1: the x axis is carried to the y
    // axis.
    const double r[9] = {1 - 2 * (y * y + z * z), 2 * (x * y + z * w),     2 * (x * z - y * w),
                         2 * (x * y - z * w),     1 - 2 * (x * x + z * z), 2 * (y * z + x * w),
                         2 * (x * z + y * w),     2 * (y * z - x * w),     1 - 2 * (x * x + y * y)};
    // Multiplying each rotation column by one scale factor makes the scale act before the
    // rotation. The translation fills the last column, so it is added after both.
    local = {r[0] * s[0], r[1] * s[0], r[2] * s[0], 0, r[3] * s[1], r[4] * s[1], r[5] * s[1], 0,
             r[6] * s[2], r[7] * s[2], r[8] * s[2], 0, t[0],        t[1],        t[2],        1};
    return {};
}

// The upper 3x3's cofactors, which carry normals as the inverse transpose
// does up to a positive factor, and the determinant.
struct NormalMatrix {
    std::array<double, 9> cofactors{};  // column-major
    // Keeps its sign even where the cofactors are negated, because AddMesh reads from it whether
    // the node mirrors.
    double determinant = 0;
};

NormalMatrix NormalMatrixOf(const Matrix& m) {
    const auto at = [&m](int row, int column) { return m[column * 4 + row]; };
    NormalMatrix n;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            // Taking the next two rows and columns cyclically builds the alternating sign of a
            // cofactor into the order of the factors, so no separate sign is needed. Row 1, for
            // example, uses rows 2 and 0 instead of 0 and 2.
            const int r0 = (row + 1) % 3, r1 = (row + 2) % 3, c0 = (column + 1) % 3, c1 = (column + 2) % 3;
            n.cofactors[column * 3 + row] = at(r0, c0) * at(r1, c1) - at(r0, c1) * at(r1, c0);
        }
    }
    // Expands along row 0 with the cofactors just computed, so it must run before they are
    // negated. For a scale of 2, 1, 1 the cofactors' diagonal is 1, 2, 2 and the determinant 2:
    // twice the inverse transpose, whose diagonal is 0.5, 1, 1.
    for (int column = 0; column < 3; ++column) n.determinant += at(0, column) * n.cofactors[column * 3];
    // Where the matrix mirrors, the cofactors point the other way.
    if (n.determinant < 0) {
        // For a scale of -1, 1, 1 the cofactors' diagonal is 1, -1, -1. Negated it is -1, 1, 1,
        // which is the inverse transpose itself. No division is needed, so a matrix of determinant
        // 0 causes none by zero.
        for (double& cofactor : n.cofactors) cofactor = -cofactor;
    }
    return n;
}

// Used for error messages alone, so types that the reader does not take share one text.
const char* TypeName(int type) {
    switch (type) {
        case TINYGLTF_TYPE_SCALAR:
            return "SCALAR";
        case TINYGLTF_TYPE_VEC2:
            return "VEC2";
        case TINYGLTF_TYPE_VEC3:
            return "VEC3";
        case TINYGLTF_TYPE_VEC4:
            return "VEC4";
        default:
            return "another type";
    }
}

// An accessor's elements within their buffer, every range checked; a sparse
// accessor's are a copy, its values applied over its bufferView or zeros.
struct AccessorView {
    const std::uint8_t* data = nullptr;
    std::size_t count = 0;
    std::size_t stride = 0;
    int componentType = 0;
    bool normalized = false;
    std::vector<std::uint8_t> copy;  // a sparse accessor's elements, which data then points to
};

// The bytes of a bufferView within its buffer, the view already known to be
// in range; owner names it in messages ("its bufferView").
std::string ViewBufferBytes(const tinygltf::Model& model, int index, const std::string& owner,
                            std::span<const std::uint8_t>& bytes) {
    const tinygltf::BufferView& bufferView = model.bufferViews[std::size_t(index)];
    if (bufferView.buffer < 0 || std::size_t(bufferView.buffer) >= model.buffers.size()) {
        return owner + "'s buffer is out of range";
    }
    const tinygltf::Buffer& buffer = model.buffers[std::size_t(bufferView.buffer)];
    if (bufferView.byteOffset > buffer.data.size() ||
        bufferView.byteLength > buffer.data.size() - bufferView.byteOffset) {
        return owner + " runs past the end of its buffer";
    }
    bytes = std::span(buffer.data).subspan(bufferView.byteOffset, bufferView.byteLength);
    return {};
}

// Whether count elements of elementSize bytes, stride apart, fit in the
// available bytes from offset on.
bool ElementsFit(std::size_t offset, std::size_t count, std::size_t elementSize, std::size_t stride,
                 std::size_t available) {
    return count == 0 || (offset <= available && elementSize <= available - offset &&
                          (count - 1) <= (available - offset - elementSize) / stride);
}

// The sparse part of an accessor (glTF's accessor.sparse): count indices
// into its elements, of an unsigned integer type, and as many elements of
// the accessor's own type, packed, that replace the elements at those
// indices in the view (its bufferView's elements, or zeros).
std::string ApplySparse(const tinygltf::Model& model, const tinygltf::Accessor& accessor, std::size_t elementSize,
                        AccessorView& view) {
    const auto& sparse = accessor.sparse;
    if (sparse.count < 1 || std::size_t(sparse.count) > accessor.count) {
        return "sparse count " + std::to_string(sparse.count) + " is not from 1 to the accessor's count (" +
               std::to_string(accessor.count) + ")";
    }
    const std::size_t count = std::size_t(sparse.count);
    const int indexType = sparse.indices.componentType;
    if (indexType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE && indexType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
        indexType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT) {
        return "sparse indices' component type " + std::to_string(indexType) + " is not read here";
    }
    const std::size_t indexSize = std::size_t(tinygltf::GetComponentSizeInBytes(std::uint32_t(indexType)));
    struct Part {
        const char* name;
        int bufferView;
        int byteOffset;
        std::size_t elementSize;
        std::span<const std::uint8_t> bytes;
    };
    Part parts[] = {{"indices", sparse.indices.bufferView, sparse.indices.byteOffset, indexSize, {}},
                    {"values", sparse.values.bufferView, sparse.values.byteOffset, elementSize, {}}};
    for (Part& part : parts) {
        const std::string owner = std::string("its sparse ") + part.name + "' bufferView";
        if (part.bufferView < 0 || std::size_t(part.bufferView) >= model.bufferViews.size()) {
            return std::string("its sparse ") + part.name + " have no bufferView in range";
        }
        if (std::string wrong = ViewBufferBytes(model, part.bufferView, owner, part.bytes); !wrong.empty()) {
            return wrong;
        }
        if (part.byteOffset < 0 ||
            !ElementsFit(std::size_t(part.byteOffset), count, part.elementSize, part.elementSize, part.bytes.size())) {
            return "its " + std::to_string(count) + " sparse " + part.name + " run past the end of bufferView " +
                   std::to_string(part.bufferView);
        }
        part.bytes = part.bytes.subspan(std::size_t(part.byteOffset), count * part.elementSize);
    }

    // The elements copied packed, then each sparse value over its element.
    view.copy.assign(view.count * elementSize, 0);
    if (view.data != nullptr) {
        for (std::size_t i = 0; i < view.count; ++i) {
            std::memcpy(view.copy.data() + i * elementSize, view.data + i * view.stride, elementSize);
        }
    }
    const std::uint8_t* indices = parts[0].bytes.data();
    const std::uint8_t* values = parts[1].bytes.data();
    for (std::size_t entry = 0; entry < count; ++entry) {
        const std::uint8_t* p = indices + entry * indexSize;
        std::size_t index = p[0];
        if (indexSize >= 2) index |= std::size_t(p[1]) << 8;
        if (indexSize == 4) index |= (std::size_t(p[2]) << 16) | (std::size_t(p[3]) << 24);
        if (index >= view.count) {
            return "sparse index " + std::to_string(index) + " (entry " + std::to_string(entry) + ") out of range (" +
                   std::to_string(view.count) + " elements)";
        }
        std::memcpy(view.copy.data() + index * elementSize, values + entry * elementSize, elementSize);
    }
    view.data = view.copy.data();
    view.stride = elementSize;
    return {};
}

std::string ViewAccessor(const tinygltf::Model& model, int index, int type, std::span<const int> componentTypes,
                         AccessorView& view) {
    std::string label = "accessor " + std::to_string(index);
    if (index < 0 || std::size_t(index) >= model.accessors.size()) {
        return label + ": out of range (" + std::to_string(model.accessors.size()) + " accessors)";
    }
    const tinygltf::Accessor& accessor = model.accessors[std::size_t(index)];
    if (accessor.type != type) {
        return label + ": is " + TypeName(accessor.type) + " where " + TypeName(type) + " is read";
    }
    if (std::find(componentTypes.begin(), componentTypes.end(), accessor.componentType) == componentTypes.end()) {
        return label + ": component type " + std::to_string(accessor.componentType) + " is not read here";
    }
    const int componentSize = tinygltf::GetComponentSizeInBytes(std::uint32_t(accessor.componentType));
    const int components = tinygltf::GetNumComponentsInType(std::uint32_t(accessor.type));
    const std::size_t elementSize = std::size_t(componentSize) * std::size_t(components);
    const bool sparse = accessor.sparse.isSparse;
    view = {nullptr, accessor.count, elementSize, accessor.componentType, accessor.normalized, {}};
    if (sparse && accessor.bufferView < 0) {
        // Elements of zeros that the file does not hold: no more of them than
        // its buffers hold bytes, so that a small file cannot claim more
        // memory than its size warrants.
        std::size_t bytes = 0;
        for (const tinygltf::Buffer& buffer : model.buffers) bytes += buffer.data.size();
        if (accessor.count > bytes) {
            return label + ": its " + std::to_string(accessor.count) + " elements have no bufferView, more than the " +
                   std::to_string(bytes) + " bytes of the model's buffers";
        }
    } else {
        if (accessor.bufferView < 0 || std::size_t(accessor.bufferView) >= model.bufferViews.size()) {
            return label + ": has no bufferView in range";
        }
        std::span<const std::uint8_t> bytes;
        if (std::string wrong = ViewBufferBytes(model, accessor.bufferView, "its bufferView", bytes); !wrong.empty()) {
            return label + ": " + wrong;
        }
        const std::size_t byteStride = model.bufferViews[std::size_t(accessor.bufferView)].byteStride;
        const std::size_t stride = byteStride == 0 ? elementSize : byteStride;
        if (stride < elementSize) return label + ": its byteStride is shorter than an element";
        if (!ElementsFit(accessor.byteOffset, accessor.count, elementSize, stride, bytes.size())) {
            return label + ": its " + std::to_string(accessor.count) + " elements run past the end of bufferView " +
                   std::to_string(accessor.bufferView);
        }
        view.data = bytes.data() + (accessor.count == 0 ? 0 : accessor.byteOffset);
        view.stride = stride;
    }
    if (sparse) {
        if (std::string wrong = ApplySparse(model, accessor, elementSize, view); !wrong.empty()) {
            return label + ": " + wrong;
        }
    }
    return {};
}

// Copies the bytes because an element may lie at any address; reading through a float pointer
// would require alignment.
float FloatAt(const std::uint8_t* p) {
    float value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

// A component as a float: a float as stored, a normalized integer scaled.
float ComponentAt(const AccessorView& view, std::size_t element, int component) {
    // The default case means float: AddPrimitive lets ViewAccessor accept nothing but floats for
    // positions and normals, and floats, unsigned bytes or unsigned shorts for texture
    // coordinates. Dividing by the largest value makes 255 or 65535 exactly 1.
    switch (view.componentType) {
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return float(view.data[element * view.stride + component]) / 255.0f;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            const std::uint8_t* p = view.data + element * view.stride + component * 2;
            return float(p[0] | (p[1] << 8)) / 65535.0f;
        }
        default:
            return FloatAt(view.data + element * view.stride + component * 4);
    }
}

// Reads an index accessor's elements into indices, its component type
// chosen once rather than for each; stops at the first that is not below
// count and gives its entry, or the count of elements when all are.
std::size_t ReadIndices(const AccessorView& view, std::size_t count, std::vector<std::uint32_t>& indices) {
    // The vector takes the full count before reading, so the caller can tell failure by an entry
    // below indices.size(). After a failure the elements behind that entry hold no read values,
    // while the bad index itself is stored for the message.
    indices.resize(view.count);
    const auto readEach = [&](auto indexAt) {
        for (std::size_t i = 0; i < view.count; ++i) {
            indices[i] = indexAt(view.data + i * view.stride);
            if (indices[i] >= count) return i;
        }
        return view.count;
    };
    // The cases are the component types in AddPrimitive's kIndex list, and the default is the
    // 32-bit one. Bytes are put together low byte first, so the addresses need no alignment.
    switch (view.componentType) {
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            return readEach([](const std::uint8_t* p) { return std::uint32_t(p[0]); });
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
            return readEach([](const std::uint8_t* p) { return std::uint32_t(p[0] | (p[1] << 8)); });
        default:
            return readEach([](const std::uint8_t* p) {
                return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
                       (std::uint32_t(p[3]) << 24);
            });
    }
}

// A declared MIME type decides before the bytes are looked at. Without one of the two known types,
// the file signatures decide, each after a size check. Null means neither format, which
// TexturePathOf turns into an error.
const char* ImageExtension(const tinygltf::Image& image, std::span<const std::uint8_t> bytes) {
    if (image.mimeType == "image/png") return "png";
    if (image.mimeType == "image/jpeg") return "jpg";
    if (bytes.size() >= 4 && bytes[0] == 0x89 && bytes[1] == 'P' && bytes[2] == 'N' && bytes[3] == 'G') return "png";
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) return "jpg";
    return nullptr;
}

// The bits of a value, mixed into one word.
template <std::size_t N>
std::uint64_t HashOfBits(const std::array<float, N>& value) {
    std::uint64_t hash = 0;
    // The multiplication spreads a component's bits upwards only. Round floats such as 1.0 have
    // zeros in their low 23 bits, so the product's low bits would be zero as well.
    for (float component : value) hash = (hash ^ std::bit_cast<std::uint32_t>(component)) * 0x9E3779B97F4A7C15ull;
    // Brings high bits down to where the table's mask takes its slot number. Without it, vertices
    // on round coordinates would crowd into the same few slots.
    return hash ^ (hash >> 29);
}

// Comparing bits rather than values keeps 0.0 and -0.0 apart and lets a NaN match an identical
// NaN, which == would never do. It also agrees with HashOfBits, which hashes the same bits.
template <std::size_t N>
bool SameBits(const std::array<float, N>& a, const std::array<float, N>& b) {
    for (std::size_t c = 0; c < N; ++c) {
        if (std::bit_cast<std::uint32_t>(a[c]) != std::bit_cast<std::uint32_t>(b[c])) return false;
    }
    return true;
}

// Calls keep(i, first) for each element i with the index of the first
// element whose bits are those of element i. An open-addressing table of
// element numbers, at most half full, whose keys are the elements
// themselves: no allocation per element, and a probe compares the bits in
// place. The table is the caller's, kept from call to call.
template <std::size_t N, typename Keep>
void FirstOfEachValue(const std::vector<std::array<float, N>>& values, std::vector<std::uint32_t>& table,
                      const Keep& keep) {
    // With no values keep is never called, so AddPrimitive's corners retain their default index
    // for an attribute the primitive lacks.
    if (values.empty()) return;
    // The capacity stays a power of two so that the mask can replace a modulo, and at least twice
    // the number of values. Nine values need 18 slots and get 32.
    std::size_t capacity = 16;
    while (capacity < 2 * values.size()) capacity *= 2;
    // Clears what the previous call left, which has to happen because the positions, texture
    // coordinates and normals of a primitive use the same table in turn. Storing the element plus
    // one leaves 0 free to mark an empty slot.
    table.assign(capacity, 0);  // element + 1, 0 for none
    const std::size_t mask = capacity - 1;
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Probes one slot after another and wraps at the end. It has no end condition of its own:
        // as at least half the slots are empty, it meets an equal value or a free slot.
        for (std::size_t at = std::size_t(HashOfBits(values[i])) & mask;; at = (at + 1) & mask) {
            if (table[at] == 0) {
                table[at] = std::uint32_t(i + 1);
                keep(i, std::uint32_t(i));
                break;
            }
            const std::uint32_t first = table[at] - 1;
            if (SameBits(values[first], values[i])) {
                keep(i, first);
                break;
            }
        }
    }
}

class GltfBuilder {
public:
    GltfBuilder(const tinygltf::Model& model, const std::filesystem::path& folder, const std::string& modelName,
                VertexColours vertexColours, Model& result)
        : m_model(model), m_folder(folder), m_modelName(modelName), m_vertexColours(vertexColours), m_result(result) {}

    std::string Build() {
        // A file without scenes is no error: the result simply has no meshes from this walk.
        if (m_model.scenes.empty()) return {};
        // When the file names no default scene, the first one is read. Nodes that belong to other
        // scenes alone are not visited.
        const int sceneIndex = m_model.defaultScene >= 0 ? m_model.defaultScene : 0;
        if (std::size_t(sceneIndex) >= m_model.scenes.size()) {
            return "scene " + std::to_string(sceneIndex) + " out of range (" + std::to_string(m_model.scenes.size()) +
                   " scenes)";
        }
        // Depth first, in node order, with an explicit stack: a node tree
        // of any depth, and a cycle or a shared node refused.
        struct Visit {
            int node;
            Matrix parent;
        };
        std::vector<Visit> stack;
        const std::vector<int>& roots = m_model.scenes[std::size_t(sceneIndex)].nodes;
        // The roots, and further down the children, are pushed last first, so that popping gives
        // them in the file's order. The order of the meshes in the result depends on this.
        for (auto root = roots.rbegin(); root != roots.rend(); ++root) stack.push_back({*root, Identity()});
        std::vector<bool> visited(m_model.nodes.size(), false);
        while (!stack.empty()) {
            // Copied, not referenced, because the element is popped right away and later pushes
            // may move the stack's memory.
            const Visit visit = stack.back();
            stack.pop_back();
            const std::string label = "node " + std::to_string(visit.node);
            if (visit.node < 0 || std::size_t(visit.node) >= m_model.nodes.size()) {
                return label + ": out of range (" + std::to_string(m_model.nodes.size()) + " nodes)";
            }
            // Marking on the visit stops a cycle at its second arrival. It also bounds the work: a
            // node's children are pushed once at most. The range check before it keeps the index
            // within visited.
            if (visited[std::size_t(visit.node)]) return label + ": reached twice; the nodes must form a tree";
            visited[std::size_t(visit.node)] = true;
            const tinygltf::Node& node = m_model.nodes[std::size_t(visit.node)];
            Matrix local{};
            if (std::string wrong = LocalMatrix(node, local); !wrong.empty()) return label + ": " + wrong;
            // The parent's matrix was complete when this node was pushed, so world maps straight
            // from the node's space to the scene's. It is handed to the children below in the same
            // way.
            const Matrix world = Multiply(visit.parent, local);
            // An index of -1 means the node has no mesh. It is still walked, since it may carry a
            // transform for its children.
            if (node.mesh >= 0) {
                if (std::string wrong = AddMesh(visit.node, node, world); !wrong.empty()) return wrong;
            } else if (node.mesh < -1) {
                return label + ": mesh " + std::to_string(node.mesh) + " out of range";
            }
            if (node.skin >= 0) m_ignored.insert("skins");
            if (node.camera >= 0) m_ignored.insert("cameras");
            for (auto child = node.children.rbegin(); child != node.children.rend(); ++child) {
                stack.push_back({*child, world});
            }
        }
        return {};
    }

    const std::set<std::string>& Ignored() const { return m_ignored; }
    const std::vector<std::string>& Skipped() const { return m_skipped; }

private:
    std::string AddMesh(int nodeIndex, const tinygltf::Node& node, const Matrix& world) {
        if (std::size_t(node.mesh) >= m_model.meshes.size()) {
            return "node " + std::to_string(nodeIndex) + ": mesh " + std::to_string(node.mesh) + " out of range (" +
                   std::to_string(m_model.meshes.size()) + " meshes)";
        }
        const tinygltf::Mesh& source = m_model.meshes[std::size_t(node.mesh)];
        std::string baseName = node.name.empty() ? source.name : node.name;
        if (baseName.empty()) baseName = "node " + std::to_string(nodeIndex);
        const NormalMatrix normalMatrix = NormalMatrixOf(world);
        const bool mirrors = normalMatrix.determinant < 0;
        for (std::size_t p = 0; p < source.primitives.size(); ++p) {
            const tinygltf::Primitive& primitive = source.primitives[p];
            Mesh mesh;
            mesh.name = source.primitives.size() > 1 ? baseName + "_" + std::to_string(p) : baseName;
            const std::string label = "mesh " + Quoted(mesh.name);
            if (primitive.mode != TINYGLTF_MODE_TRIANGLES && primitive.mode != TINYGLTF_MODE_TRIANGLE_STRIP &&
                primitive.mode != TINYGLTF_MODE_TRIANGLE_FAN) {
                if (primitive.mode >= 0 && primitive.mode <= 3) {
                    m_skipped.push_back(mesh.name);
                    continue;
                }
                return label + ": mode " + std::to_string(primitive.mode) + " is not a glTF primitive mode";
            }
            if (!primitive.targets.empty()) m_ignored.insert("morph targets");
            if (std::string wrong = AddPrimitive(primitive, world, normalMatrix, mirrors, label, mesh);
                !wrong.empty()) {
                return wrong;
            }
            m_result.meshes.push_back(std::move(mesh));
        }
        return {};
    }

    std::string AddPrimitive(const tinygltf::Primitive& primitive, const Matrix& world,
                             const NormalMatrix& normalMatrix, bool mirrors, const std::string& label, Mesh& mesh) {
        static constexpr int kFloat[] = {TINYGLTF_COMPONENT_TYPE_FLOAT};
        static constexpr int kTexcoord[] = {TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE,
                                            TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT};
        static constexpr int kColour[] = {TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE,
                                          TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT};
        static constexpr int kIndex[] = {TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT,
                                         TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT};
        const auto attribute = [&primitive](const char* name) {
            const auto found = primitive.attributes.find(name);
            return found == primitive.attributes.end() ? -1 : found->second;
        };
        const int positionAccessor = attribute("POSITION");
        if (positionAccessor < 0) return label + ": has no POSITION";
        AccessorView positionView, normalView, texcoordView, colourView, indexView;
        if (std::string wrong = ViewAccessor(m_model, positionAccessor, TINYGLTF_TYPE_VEC3, kFloat, positionView);
            !wrong.empty()) {
            return label + " POSITION: " + wrong;
        }
        const std::size_t count = positionView.count;
        const int normalAccessor = attribute("NORMAL");
        const int texcoordAccessor = attribute("TEXCOORD_0");
        if (normalAccessor >= 0) {
            if (std::string wrong = ViewAccessor(m_model, normalAccessor, TINYGLTF_TYPE_VEC3, kFloat, normalView);
                !wrong.empty()) {
                return label + " NORMAL: " + wrong;
            }
            if (normalView.count != count) return label + " NORMAL: its count differs from POSITION's";
        }
        if (texcoordAccessor >= 0) {
            if (std::string wrong =
                    ViewAccessor(m_model, texcoordAccessor, TINYGLTF_TYPE_VEC2, kTexcoord, texcoordView);
                !wrong.empty()) {
                return label + " TEXCOORD_0: " + wrong;
            }
            if (texcoordView.count != count) return label + " TEXCOORD_0: its count differs from POSITION's";
        }
        // COLOR_0: red, green, blue and, as VEC4, alpha.
        const int colourAccessor = attribute("COLOR_0");
        const bool colours = colourAccessor >= 0 && m_vertexColours == VertexColours::Kept;
        if (colourAccessor >= 0 && !colours) m_coloursIgnored = true;
        bool colourAlpha = false;
        if (colours) {
            colourAlpha = std::size_t(colourAccessor) < m_model.accessors.size() &&
                          m_model.accessors[std::size_t(colourAccessor)].type == TINYGLTF_TYPE_VEC4;
            if (std::string wrong =
                    ViewAccessor(m_model, colourAccessor, colourAlpha ? TINYGLTF_TYPE_VEC4 : TINYGLTF_TYPE_VEC3,
                                 kColour, colourView);
                !wrong.empty()) {
                return label + " COLOR_0: " + wrong;
            }
            if (colourView.count != count) return label + " COLOR_0: its count differs from POSITION's";
        }

        // The primitive's arrays, in memory kept from the last primitive.
        Scratch& s = m_scratch;
        s.positions.resize(count);
        s.normals.resize(normalAccessor >= 0 ? count : 0);
        s.texcoords.resize(texcoordAccessor >= 0 ? count : 0);
        s.colours.resize(colours ? count : 0);
        for (std::size_t i = 0; i < count; ++i) {
            double p[3];
            for (int c = 0; c < 3; ++c) p[c] = ComponentAt(positionView, i, c);
            for (int row = 0; row < 3; ++row) {
                s.positions[i][std::size_t(row)] =
                    float(world[row] * p[0] + world[4 + row] * p[1] + world[8 + row] * p[2] + world[12 + row]);
            }
            if (!s.normals.empty()) {
                double n[3], carried[3], length = 0;
                for (int c = 0; c < 3; ++c) n[c] = ComponentAt(normalView, i, c);
                for (int row = 0; row < 3; ++row) {
                    const auto& m = normalMatrix.cofactors;
                    carried[row] = m[row] * n[0] + m[3 + row] * n[1] + m[6 + row] * n[2];
                    length += carried[row] * carried[row];
                }
                length = std::sqrt(length);
                for (int c = 0; c < 3; ++c) {
                    s.normals[i][std::size_t(c)] =
                        length > 0 && std::isfinite(length) ? float(carried[c] / length) : 0.0f;
                }
            }
            if (!s.texcoords.empty()) {
                s.texcoords[i] = {ComponentAt(texcoordView, i, 0), ComponentAt(texcoordView, i, 1)};
            }
            if (colours) {
                s.colours[i] = {ComponentAt(colourView, i, 0), ComponentAt(colourView, i, 1),
                                ComponentAt(colourView, i, 2), colourAlpha ? ComponentAt(colourView, i, 3) : 1.0f};
            }
        }

        // The vertices in the order the primitive takes them, every index
        // checked before a triangle is made of any.
        std::vector<std::uint32_t>& order = s.order;
        if (primitive.indices >= 0) {
            if (std::string wrong = ViewAccessor(m_model, primitive.indices, TINYGLTF_TYPE_SCALAR, kIndex, indexView);
                !wrong.empty()) {
                return label + " indices: " + wrong;
            }
            if (const std::size_t entry = ReadIndices(indexView, count, order); entry < order.size()) {
                return label + " indices: index " + std::to_string(order[entry]) + " (entry " + std::to_string(entry) +
                       ") out of range (" + std::to_string(count) + " vertices)";
            }
        } else {
            order.resize(count);
            for (std::size_t i = 0; i < count; ++i) order[i] = std::uint32_t(i);
        }
        const std::size_t n = order.size();

        // glTF repeats a position for each normal and texture coordinate it
        // meets, so vertices, normals and made normals are shared where their
        // values agree bit for bit: each of a vertex's indices stands for the
        // first of its value.
        s.corners.assign(count, MeshCorner{});
        FirstOfEachValue(s.positions, s.table,
                         [&s](std::size_t v, std::uint32_t first) { s.corners[v].position = first; });
        if (colours) {
            // A vertex of its own for each texture coordinate and colour:
            // the texture coordinate index stands for the two, by which the
            // mesh builder finds the colour too.
            if (texcoordAccessor < 0) s.texcoords.assign(count, {0.0f, 0.0f});
            s.texcoordColours.resize(count);
            for (std::size_t i = 0; i < count; ++i) {
                s.texcoordColours[i] = {s.texcoords[i][0], s.texcoords[i][1], s.colours[i][0],
                                        s.colours[i][1],   s.colours[i][2],   s.colours[i][3]};
            }
            FirstOfEachValue(s.texcoordColours, s.table,
                             [&s](std::size_t v, std::uint32_t first) { s.corners[v].texcoord = first; });
        } else {
            FirstOfEachValue(s.texcoords, s.table,
                             [&s](std::size_t v, std::uint32_t first) { s.corners[v].texcoord = first; });
        }
        FirstOfEachValue(s.normals, s.table, [&s](std::size_t v, std::uint32_t first) { s.corners[v].normal = first; });

        // A mesh that many nodes hold is read for each: the total is bounded,
        // so that a small file cannot claim more than memory holds.
        const std::size_t triangles = primitive.mode == TINYGLTF_MODE_TRIANGLES ? n / 3 : (n < 3 ? 0 : n - 2);
        m_triangles += triangles;
        if (m_triangles > kMaxModelTriangles) {
            return label + ": the scene's nodes hold more than " + std::to_string(kMaxModelTriangles) +
                   " triangles in all";
        }
        // Three corners for each triangle, turned where the node mirrors. A
        // list of triangles is its own, turned in place.
        std::span<const std::uint32_t> corners;
        if (primitive.mode == TINYGLTF_MODE_TRIANGLES) {
            if (mirrors) {
                for (std::size_t t = 0; t < triangles; ++t) std::swap(order[3 * t + 1], order[3 * t + 2]);
            }
            corners = std::span(order).first(3 * triangles);
        } else {
            s.triangles.resize(3 * triangles);
            const auto set = [&](std::size_t t, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
                s.triangles[3 * t] = a;
                s.triangles[3 * t + 1] = mirrors ? c : b;
                s.triangles[3 * t + 2] = mirrors ? b : c;
            };
            if (primitive.mode == TINYGLTF_MODE_TRIANGLE_STRIP) {
                // Every other triangle turned, so that all keep the first's winding.
                for (std::size_t t = 0; t < triangles; ++t) {
                    if (t % 2 == 0)
                        set(t, order[t], order[t + 1], order[t + 2]);
                    else
                        set(t, order[t], order[t + 2], order[t + 1]);
                }
            } else {
                for (std::size_t t = 0; t < triangles; ++t) set(t, order[t + 1], order[t + 2], order[0]);
            }
            corners = s.triangles;
        }

        if (std::string wrong = SetMaterial(primitive.material, label, mesh); !wrong.empty()) return wrong;
        const MeshSource source{s.positions, s.texcoords, s.normals, s.colours, ColourIndex::Texcoord};
        return m_meshBuilder.Build(source, s.corners, corners, {}, label, mesh);
    }

    std::string SetMaterial(int index, const std::string& label, Mesh& mesh) {
        if (index < 0) return {};
        if (std::size_t(index) >= m_model.materials.size()) {
            return label + ": material " + std::to_string(index) + " out of range (" +
                   std::to_string(m_model.materials.size()) + " materials)";
        }
        if (const auto found = m_materialNumbers.find(index); found != m_materialNumbers.end()) {
            mesh.material = found->second;
            return {};
        }
        const tinygltf::Material& source = m_model.materials[std::size_t(index)];
        const std::string materialLabel = "material " + std::to_string(index);
        Material material;
        material.name = source.name.empty() ? materialLabel : source.name;
        const std::vector<double>& factor = source.pbrMetallicRoughness.baseColorFactor;
        if (factor.size() != 4) return materialLabel + ": baseColorFactor needs 4 numbers";
        for (std::size_t i = 0; i < 4; ++i) material.diffuse[i] = float(factor[i]);
        const int texture = source.pbrMetallicRoughness.baseColorTexture.index;
        if (texture >= 0) {
            if (std::string wrong = TexturePathOf(texture, materialLabel, material.diffuseTexture); !wrong.empty()) {
                return wrong;
            }
            material.textureWrap = TextureWrapOf(texture);
        }
        mesh.material = int(m_result.materials.size());
        m_materialNumbers[index] = mesh.material;
        m_result.materials.push_back(std::move(material));
        return {};
    }

    // The texture's sampler (its index already checked): how coordinates
    // outside 0 to 1 are read, in s and in t. A texture without one, or
    // with one that the file does not hold, repeats, as glTF's default is.
    std::array<TextureWrap, 2> TextureWrapOf(int textureIndex) const {
        const int sampler = m_model.textures[std::size_t(textureIndex)].sampler;
        if (sampler < 0 || std::size_t(sampler) >= m_model.samplers.size()) {
            return {TextureWrap::Repeat, TextureWrap::Repeat};
        }
        const auto wrapOf = [](int mode) {
            if (mode == TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE) return TextureWrap::ClampToEdge;
            if (mode == TINYGLTF_TEXTURE_WRAP_MIRRORED_REPEAT) return TextureWrap::MirroredRepeat;
            return TextureWrap::Repeat;
        };
        const tinygltf::Sampler& source = m_model.samplers[std::size_t(sampler)];
        return {wrapOf(source.wrapS), wrapOf(source.wrapT)};
    }

    std::string TexturePathOf(int textureIndex, const std::string& label, std::string& path) {
        if (std::size_t(textureIndex) >= m_model.textures.size()) {
            return label + ": texture " + std::to_string(textureIndex) + " out of range (" +
                   std::to_string(m_model.textures.size()) + " textures)";
        }
        const int imageIndex = m_model.textures[std::size_t(textureIndex)].source;
        if (imageIndex < 0) return {};  // an image only an extension gives
        if (std::size_t(imageIndex) >= m_model.images.size()) {
            return label + ": image " + std::to_string(imageIndex) + " out of range (" +
                   std::to_string(m_model.images.size()) + " images)";
        }
        const tinygltf::Image& image = m_model.images[std::size_t(imageIndex)];
        const std::string imageLabel = "image " + std::to_string(imageIndex);
        if (!image.uri.empty() && !IsDataUri(image.uri)) {
            path = (m_folder / DecodedUri(image.uri)).lexically_normal().string();
        } else {
            // Held in a buffer: a path that names no file, and the bytes kept.
            const char* extension = ImageExtension(image, image.image);
            if (extension == nullptr) return imageLabel + ": is neither a PNG nor a JPEG image";
            path = (m_folder / (m_modelName + "." + std::to_string(imageIndex) + "." + extension)).string();
            if (m_embedded.insert(imageIndex).second) {
                m_result.pictures.push_back({path, std::vector<std::uint8_t>(image.image.begin(), image.image.end())});
            }
        }
        return CheckTexturePath(label, path);
    }

    const tinygltf::Model& m_model;
    const std::filesystem::path& m_folder;
    const std::string& m_modelName;
    VertexColours m_vertexColours;
    Model& m_result;
    // From a material's index in the glTF file to its index in the result's list.
    std::map<int, int> m_materialNumbers;
    std::size_t m_triangles = 0;
    std::set<int> m_embedded;
    // A set, so a feature met on many nodes or primitives is named once in the warning, and the
    // names come out sorted.
    std::set<std::string> m_ignored;
    std::vector<std::string> m_skipped;  // the meshes of points and lines

    // The arrays of a primitive, kept from one to the next: a fresh page of
    // memory costs more than filling it, and the meshes are of a size.
    struct Scratch {
        std::vector<std::array<float, 3>> positions, normals;
        std::vector<std::array<float, 2>> texcoords;
        std::vector<std::array<float, 4>> colours;
        std::vector<std::array<float, 6>> texcoordColours;  // s, t, red, green, blue, alpha
        // FirstOfEachValue's hash table, cleared and sized anew by each call that has values.
        std::vector<std::uint32_t> table;
        std::vector<std::uint32_t> order;      // the vertices in the order the primitive takes them
        std::vector<MeshCorner> corners;       // one for each of the primitive's vertices
        std::vector<std::uint32_t> triangles;  // three corners each
    };
    Scratch m_scratch;
    MeshBuilder m_meshBuilder;

public:
    bool m_coloursIgnored = false;  // a primitive has COLOR_0, which the reading ignores
};

// Extensions that change how geometry is stored: a file that requires one
// cannot be read without it.
bool ChangesGeometry(const std::string& extension) {
    return extension == "KHR_draco_mesh_compression" || extension == "KHR_mesh_quantization" ||
           extension == "EXT_meshopt_compression";
}

// Whether the file is JSON text (.gltf) or binary glTF (.glb).
enum class Encoding { Text, Binary };

// The model of a .gltf (Encoding::Text) or .glb file's bytes; gives the
// error, or nothing. An image held in a buffer gets the path
// <modelFolder>/<modelName>.<image>.<png or jpg>.
std::string DescribeGltfModel(std::span<const std::uint8_t> bytes, Encoding encoding,
                              const std::filesystem::path& modelFolder, const std::string& modelName,
                              const CompanionReader& readFile, VertexColours vertexColours, Model& result,
                              std::vector<std::string>& warnings) {
    const bool binary = encoding == Encoding::Binary;
    std::string_view json;
    if (binary) {
        if (std::string wrong = CheckGlb(bytes, json); !wrong.empty()) return wrong;
    } else {
        json = std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        if (json.starts_with("glTF")) return "not a .gltf model: it is binary glTF, which a .glb name says";
    }
    if (JsonDepth(json) > kMaxJsonDepth) {
        return "its JSON nests deeper than " + std::to_string(kMaxJsonDepth) + " levels";
    }
    const Json root = Json::parse(json, nullptr, false);
    if (root.is_discarded() || !root.is_object()) return "not a glTF model: its JSON cannot be parsed as an object";
    if (std::string wrong = CheckJson(root); !wrong.empty()) return wrong;

    tinygltf::TinyGLTF loader;
    Files files{&readFile};
    loader.SetFsCallbacks({FileExists, ExpandFilePath, ReadFile, WriteFile, &files});
    loader.SetImageLoader(KeepImage, nullptr);
    loader.SetStoreOriginalJSONForExtrasAndExtensions(false);
    tinygltf::Model model;
    std::string error, warning;
    const bool loaded =
        binary ? loader.LoadBinaryFromMemory(&model, &error, &warning, bytes.data(), unsigned(bytes.size()), "")
               : loader.LoadASCIIFromString(&model, &error, &warning, json.data(), unsigned(json.size()), "");
    if (!loaded) return LibraryMessage(error).empty() ? "cannot be read as glTF" : LibraryMessage(error);
    // A glTF 1.0 file parses too, but its fields mean other things.
    if (!model.asset.version.starts_with("2.")) {
        return "asset version \"" + model.asset.version + "\" is not read (glTF 2.0 is)";
    }
    for (const std::string& extension : model.extensionsRequired) {
        if (ChangesGeometry(extension)) return "requires the extension " + extension + ", which is not read";
    }

    GltfBuilder builder(model, modelFolder, modelName, vertexColours, result);
    if (std::string wrong = builder.Build(); !wrong.empty()) return wrong;
    if (const std::vector<std::string>& skipped = builder.Skipped(); !skipped.empty()) {
        std::string names;
        for (std::size_t i = 0; i < skipped.size() && i < 3; ++i) names += (i == 0 ? "" : ", ") + Quoted(skipped[i]);
        if (skipped.size() > 3) names += " and " + std::to_string(skipped.size() - 3) + " more";
        warnings.push_back((skipped.size() == 1 ? "mesh " : "meshes ") + names + ": points and lines are skipped");
    }
    if (builder.m_coloursIgnored) warnings.push_back(kVertexColoursIgnored);
    std::set<std::string> ignored = builder.Ignored();
    if (!model.skins.empty()) ignored.insert("skins");
    if (!model.animations.empty()) ignored.insert("animations");
    if (!model.cameras.empty()) ignored.insert("cameras");
    if (!model.lights.empty()) ignored.insert("lights");
    for (const std::string& extension : model.extensionsUsed) ignored.insert("extension " + extension);
    if (!ignored.empty()) {
        std::string names;
        for (const std::string& name : ignored) names += (names.empty() ? "" : ", ") + name;
        warnings.push_back("ignored: " + names);
    }
    return {};
}

bool ReadGltf(const ModelSource& source, Encoding encoding, Model& model, base::Diagnostics& diagnostics) {
    if (!CheckFolder(source, diagnostics)) return false;
    const std::string name = std::filesystem::path(source.path).stem().string();
    std::vector<std::string> warnings;
    if (std::string error = DescribeGltfModel(source.bytes, encoding, source.folder, name, source.readFile,
                                              source.vertexColours, model, warnings);
        !error.empty()) {
        return Refuse(source, diagnostics, std::move(error));
    }
    for (std::string& warning : warnings) Warn(source, diagnostics, std::move(warning));
    return true;
}

}  // namespace

bool ReadGltfModel(const ModelSource& source, Model& model, base::Diagnostics& diagnostics) {
    return ReadGltf(source, Encoding::Text, model, diagnostics);
}

bool ReadGlbModel(const ModelSource& source, Model& model, base::Diagnostics& diagnostics) {
    return ReadGltf(source, Encoding::Binary, model, diagnostics);
}

}  // namespace models
