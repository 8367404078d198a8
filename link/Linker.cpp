/*
 * Turns RSD sets into TMD objects, with findings about whatever is refused or suspicious. LinkSets
 * reads the requested sets in order and passes them to LinkRsdSet, which runs a SetLinker for one
 * set. That converts vertices and normals, picks a material for each polygon, works out the
 * texture pages and then builds the primitives from these. A refusal is a finding rather than an
 * exception, so work goes on and one run can report several. Large sets go to worker threads, with
 * findings kept as one thread gives them.
 */
#include "link/Linker.h"

#include "base/Text.h"
#include "base/Workers.h"
#include "consoleformats/VideoMemory.h"
#include "rsdset/MaterialRules.h"
#include "rsdset/SetReader.h"
#include "rsdset/TextureImages.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <set>

namespace linker {

using consoleformats::TmdColour;
using consoleformats::TmdObject;
using consoleformats::TmdPrimitive;
using consoleformats::TmdVector;
using rsdset::kFlagDoubleSided;
using rsdset::kFlagFixedColour;
using rsdset::kFlagSemiTransparent;
using rsdset::MatEntry;
using rsdset::MatMaterials;
using rsdset::PlyGeometry;
using rsdset::PlyPolygon;
using rsdset::PolygonSpan;
using rsdset::PolygonType;
using rsdset::Rgb;
using rsdset::RsdSet;
using rsdset::TexturePoint;
using rsdset::Vertex;

namespace {

std::string PolygonRun(std::size_t first, std::size_t last) {
    return first == last ? "polygon " + std::to_string(first)
                         : "polygons " + std::to_string(first) + " to " + std::to_string(last);
}

using base::Plural;

// A number for a message: the shortest text that reads back the same.
std::string Number(double value) {
    // Whole numbers below 1e15 print as integers, which keeps the cast to long long in range and
    // avoids an exponent. Others gain digits until strtod gives the same double: 0.25 is tried as
    // 0.2, fails, and ends as 0.25. Seventeen digits identify a finite double, so the loop's limit
    // is enough; a NaN never compares equal and simply runs to the end.
    if (value == std::floor(value) && std::fabs(value) < 1e15) return std::to_string(static_cast<long long>(value));
    char text[32];
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, value);
        if (std::strtod(text, nullptr) == value) break;
    }
    return text;
}

constexpr double kLowest = -32768.0;
constexpr double kHighest = 32767.0;
constexpr char kAxes[] = {'x', 'y', 'z'};

// The linker rounds to the nearest integer, halves away from zero.
bool Fits16(double value) {
    // The rounded value is tested, so 32767.4 fits as 32767 while 32767.5 becomes 32768 and does
    // not. A NaN fails the comparison and so does not fit.
    double rounded = std::round(value);
    return rounded >= kLowest && rounded <= kHighest;
}

// What a TEX image gives a textured primitive.
struct TexturePage {
    bool usable = false;     // 4-, 8- or 16-bit, inside video memory
    std::string unusable;    // why not, for the refusal
    std::uint32_t page = 0;  // TPage without the semi-transparency rate
    std::uint32_t palette = 0;
    int uOffset = 0;  // the image's first texel in its page
    int vOffset = 0;
    int width = 0;  // in texels
    int height = 0;
};

TexturePage PageOf(const consoleformats::TimFile& file) {
    using consoleformats::TimPixelMode;
    // The page starts unusable and turns usable only after the pixel mode and both positions pass;
    // an early return leaves the reason in unusable, which PageFor puts into its refusal. Nothing
    // is reported here, so an image that no polygon takes is not refused.
    TexturePage page;
    if (file.mode != TimPixelMode::Indexed4 && file.mode != TimPixelMode::Indexed8 &&
        file.mode != TimPixelMode::Direct16) {
        page.unusable = "a 24-bit image, for display only: the console draws no texture from it";
        return page;
    }
    const int x = file.imageBlock.x;
    const int y = file.imageBlock.y;
    if (x >= consoleformats::kVramWidth || y >= consoleformats::kVramHeight) {
        page.unusable =
            "placed at (" + std::to_string(x) + ", " + std::to_string(y) + "), outside video memory (1024 x 512)";
        return page;
    }
    const int paletteX = file.paletteBlock.x;
    const int paletteY = file.paletteBlock.y;
    if (file.hasPalette && (paletteX >= consoleformats::kVramWidth || paletteY >= consoleformats::kVramHeight)) {
        page.unusable = "its palette is placed at (" + std::to_string(paletteX) + ", " + std::to_string(paletteY) +
                        "), outside video memory (1024 x 512)";
        return page;
    }
    page.usable = true;
    page.page = consoleformats::TPageWord(x, y, file.mode);
    if (file.hasPalette) page.palette = consoleformats::CbaWord(paletteX, paletteY);
    // The position is in 16-bit units of video memory, while U counts texels, so the remainder
    // within the page is multiplied by the texels a unit holds: 10 units into the page at 4 texels
    // a unit gives a uOffset of 40. V needs no such factor, since a row of texels is a row of
    // video memory.
    page.uOffset = (x % consoleformats::kPageWidth) * consoleformats::TexelsPerUnit(file.mode);
    page.vOffset = y % consoleformats::kPageHeight;
    page.width = static_cast<int>(file.PixelWidth());
    page.height = file.imageBlock.height;
    return page;
}

// What building primitives finds and counts, and what it keeps at hand:
// apart for each run of polygons that a thread of its own builds.
struct BuildState {
    explicit BuildState(base::Diagnostics& diagnostics) : findings(diagnostics) {}

    base::DiagnosticRecorder findings;
    std::size_t moved = 0;  // texture coordinates moved onto the last texel
    std::size_t lines = 0;
    std::size_t sprites = 0;
    int firstLineOrSprite = 0;  // the .ply line of the first line or sprite
    std::set<int> unusableReported;
    int lastTexture = 0;  // the texture of the last usable page PageFor gave
    // Points into SetLinker's page map, whose entries are neither added nor removed while
    // primitives are built; null until a usable page has been found.
    const TexturePage* lastPage = nullptr;
    TmdPrimitive scratch;  // the one primitive built where only findings are wanted
};

// Links one set in a single call of Link. It holds references to the caller's set, placement,
// object, summary and diagnostics, so these must outlive it. The steps hand their results on
// through the members: m_materials and m_pages are written before any primitive is built and only
// read afterwards, which is what lets several threads build at once without a lock.
class SetLinker {
public:
    SetLinker(const RsdSet& set, const SetPlacement& placement, EdgeUv edgeUv, TmdObject& object,
              ObjectSummary& summary, base::Diagnostics& diagnostics, LinkOutput output, base::Workers* workers)
        : m_set(set),
          m_placement(placement),
          m_edgeUv(edgeUv),
          m_output(output),
          m_object(object),
          m_summary(summary),
          m_diagnostics(diagnostics),
          m_findings(diagnostics),
          m_workers(workers) {}

    void Link() {
        m_object = {};
        m_summary = {};
        m_summary.path = m_set.path;
        // The readers have reported what keeps these from being read whole.
        if (!m_set.ply.complete || !m_set.mat.complete) return;
        // The order matters: BuildPrimitives indexes the materials that Prepare assigns and looks
        // up the pages that ReadPages makes, and ReportCounts needs the totals that
        // BuildPrimitives leaves in the members.
        Prepare();
        ReadPages();
        BuildPrimitives();
        ReportCounts();
        // Counts the primitives kept, not the polygons read: refused polygons are missing, and
        // with FindingsOnly nothing is kept, so the count is 0.
        m_summary.polygons = m_object.primitives.size();
    }

private:
    // Polygons a thread of its own builds, where a set has enough of them to
    // go to the workers.
    static constexpr std::size_t kPolygonsPerRun = 8192;

    const PlyGeometry& Ply() const { return m_set.ply; }
    const MatMaterials& Mat() const { return m_set.mat; }

    // True from 16384 polygons on, two full runs, when there are at least two threads. Prepare and
    // BuildInRuns both rely on this one test: Prepare resizes the primitives only when it holds,
    // and BuildInRuns then fills or clears them. If the two disagreed, the sequential build would
    // append after a block of empty primitives.
    bool OnWorkers() const {
        return m_workers != nullptr && m_workers->Threads() >= 2 && Ply().polygons.size() >= 2 * kPolygonsPerRun;
    }

    // These steps read the set alone and each fills parts of its own. For a
    // large set they run side by side on the workers, each adding its
    // findings to a list of its own; the lists are then reported in this order.
    // This thread meanwhile makes the places of the primitives, which the
    // runs of polygons then build.
    void Prepare() {
        using Step = void (SetLinker::*)(base::DiagnosticRecorder&);
        // The array's order is the order of the findings, whether the steps run one by one or side
        // by side. A step added here may not read what another step writes, such as m_materials,
        // because on the workers the order in which they finish is open.
        static constexpr std::array<Step, 4> kSteps = {&SetLinker::ConvertVertices, &SetLinker::ConvertNormals,
                                                       &SetLinker::AssignMaterials, &SetLinker::CheckMaterials};
        if (!OnWorkers()) {
            for (Step step : kSteps) (this->*step)(m_findings);
            return;
        }
        std::array<base::Diagnostics, kSteps.size()> found;
        // The steps can share the object because they write apart: ConvertVertices its vertices
        // and scale, ConvertNormals its normals, while the resize in the second function touches
        // only its primitives. AssignMaterials writes m_materials, and CheckMaterials writes
        // findings alone.
        m_workers->Run(
            kSteps.size(),
            [&](std::size_t s) {
                base::DiagnosticRecorder findings(found[s]);
                (this->*kSteps[s])(findings);
            },
            [this] {
                if (m_output == LinkOutput::Object) m_object.primitives.resize(Ply().polygons.size());
            });
        for (base::Diagnostics& list : found) {
            m_diagnostics.insert(m_diagnostics.end(), std::make_move_iterator(list.begin()),
                                 std::make_move_iterator(list.end()));
        }
    }

    void ConvertVertices(base::DiagnosticRecorder& findings) {
        const std::vector<Vertex>& vertices = Ply().vertices;
        if (vertices.size() > 65536) {
            findings.Error(Ply().path, Ply().countLine,
                           Plural(vertices.size(), "vertex", "vertices") +
                               ": a primitive names its vertices in 16 bits, 65536 at most");
            return;
        }
        // The scale is a power of two: the nearest to the factor's logarithm.
        int exponent = m_placement.scaled ? static_cast<int>(std::lround(std::log2(m_placement.scale))) : 0;
        // The object records the exponent, not the factor: -s 3 has a log2 of about 1.58, rounds
        // to 2 and so scales by 4; -s 0.3 has about -1.74 and scales by 0.25. Without -s the
        // exponent is 0.
        m_object.scale = exponent;
        m_summary.scaleExponent = exponent;
        // Gives one coordinate after scaling and translation, not yet rounded. The power is a
        // parameter so that the search for a fitting scale below can try others with the same
        // arithmetic.
        auto place = [this](const Vertex& vertex, int power, int axis) {
            double coordinate = axis == 0 ? vertex.x : axis == 1 ? vertex.y : vertex.z;
            // Scaling by 2^0 changes nothing, and is the usual case: its call is spared.
            if (power != 0) coordinate = std::ldexp(coordinate, power);
            return coordinate + m_placement.translation[static_cast<std::size_t>(axis)];
        };
        std::size_t outside = 0;
        std::string first;
        int firstLine = 0;
        m_summary.low = {std::numeric_limits<int>::max(), std::numeric_limits<int>::max(),
                         std::numeric_limits<int>::max()};
        m_summary.high = {std::numeric_limits<int>::min(), std::numeric_limits<int>::min(),
                          std::numeric_limits<int>::min()};
        m_object.vertices.resize(vertices.size());
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            std::array<std::int16_t, 3> stored{};
            bool fits = true;
            for (int axis = 0; axis < 3; ++axis) {
                double value = place(vertices[i], exponent, axis);
                // Rounded once, where Fits16 and the stored value would each round.
                const double nearest = std::round(value);
                // Written as a negated range test so that a NaN, for which comparisons are false,
                // counts as outside too; it also has to come before the cast to int.
                if (!(nearest >= kLowest && nearest <= kHighest)) {
                    // Only the first bad axis of the first bad vertex is spelled out. outside is
                    // raised after the axis loop, so it counts vertices and not coordinates; an
                    // axis that does not fit is stored as 0 and left out of low and high.
                    if (fits && outside == 0) {
                        first = "vertex " + std::to_string(i) + ": " + kAxes[axis] + " = " + Number(std::round(value)) +
                                " after scaling, outside -32768 to 32767";
                        firstLine = vertices[i].line;
                    }
                    fits = false;
                    continue;
                }
                auto rounded = static_cast<int>(nearest);
                stored[static_cast<std::size_t>(axis)] = static_cast<std::int16_t>(rounded);
                auto a = static_cast<std::size_t>(axis);
                m_summary.low[a] = std::min(m_summary.low[a], rounded);
                m_summary.high[a] = std::max(m_summary.high[a], rounded);
            }
            if (!fits) ++outside;
            m_object.vertices[i] = {stored[0], stored[1], stored[2], 0};
        }
        if (vertices.empty()) m_summary.low = m_summary.high = {};
        if (outside == 0) return;
        // The largest power of two that brings every vertex inside.
        std::string advice = "no -s fits with this -t";
        // The search starts one below the exponent that has just failed and goes down, so the
        // first power that works is the largest. If x = 100000 is the only coordinate outside,
        // with no -s or -t, power -1 gives 50000, still outside, and power -2 gives 25000, so the
        // advice is -s 0.25. If no power down to -64 works, the first text stands.
        for (int power = std::min(exponent - 1, 40); power >= -64; --power) {
            bool all = std::all_of(vertices.begin(), vertices.end(), [&](const Vertex& vertex) {
                return Fits16(place(vertex, power, 0)) && Fits16(place(vertex, power, 1)) &&
                       Fits16(place(vertex, power, 2));
            });
            if (all) {
                advice = "-s " + Number(std::ldexp(1.0, power)) + " is the largest scale that fits";
                break;
            }
        }
        std::string others = outside > 1 ? " (" + Plural(outside, "vertex", "vertices") + " in all)" : "";
        findings.Error(Ply().path, firstLine, first + others + "; " + advice);
    }

    void ConvertNormals(base::DiagnosticRecorder& findings) {
        const std::vector<Vertex>& normals = Ply().normals;
        if (normals.size() > 65536) {
            findings.Error(Ply().path, Ply().countLine,
                           Plural(normals.size(), "normal", "normals") +
                               ": a primitive names its normals in 16 bits, 65536 at most");
            return;
        }
        m_object.normals.resize(normals.size());
        for (std::size_t i = 0; i < normals.size(); ++i) {
            const Vertex& normal = normals[i];
            // Fixed point with 4096 as 1.0, so a component of 0.5 is stored as 2048. The range is
            // lopsided: -8.0 gives -32768 and fits, while 8.0 gives 32768 and is refused. The
            // length of the normal is not checked.
            std::array<double, 3> fixed = {normal.x * 4096.0, normal.y * 4096.0, normal.z * 4096.0};
            std::array<std::int16_t, 3> stored{};
            for (std::size_t axis = 0; axis < 3; ++axis) {
                if (!Fits16(fixed[axis])) {
                    findings.Error(Ply().path, normal.line,
                                   "normal " + std::to_string(i) + ": " + kAxes[axis] + " = " +
                                       Number(axis == 0   ? normal.x
                                              : axis == 1 ? normal.y
                                                          : normal.z) +
                                       " becomes " + Number(std::round(fixed[axis])) +
                                       " in fixed point (4096 = 1.0), outside -32768 to 32767");
                    break;
                }
                stored[axis] = static_cast<std::int16_t>(std::round(fixed[axis]));
            }
            m_object.normals[i] = {stored[0], stored[1], stored[2], 0};
        }
    }

    // Each polygon takes the last material line that covers it
    // (rsdset/MaterialRules.h); a line that reaches past the polygons is
    // refused.
    void AssignMaterials(base::DiagnosticRecorder& findings) {
        std::size_t count = Ply().polygons.size();
        for (const MatEntry& entry : Mat().entries) {
            for (const PolygonSpan& span : entry.polygons) {
                // The last number decides whether the span runs over, and the message names the
                // first number that does: with 10 polygons, a span 5 to 12 is reported as 10, a
                // span 12 to 14 as 12.
                if (static_cast<std::uint64_t>(span.last) >= count) {
                    findings.Error(
                        Mat().path, entry.line,
                        "polygon number " +
                            std::to_string(std::max<std::int64_t>(span.first, static_cast<std::int64_t>(count))) +
                            " is not below the polygon count (" + std::to_string(count) + ")");
                }
            }
        }
        m_materials = rsdset::AssignMaterials(Mat(), count);
        const std::vector<int>& material = m_materials.entries;
        const std::vector<int>& firstLine = m_materials.firstLines;
        // Runs of polygons without a material, and of polygons that more
        // than one line covers, each reported once.
        std::size_t p = 0;
        while (p < count) {
            int winner = material[p];
            int earlier = firstLine[p];
            int last = winner == rsdset::kNoMaterial ? 0 : Mat().entries[static_cast<std::size_t>(winner)].line;
            std::size_t end = p + 1;
            while (end < count && material[end] == winner && firstLine[end] == earlier) ++end;
            if (winner == rsdset::kNoMaterial) {
                findings.Warning(Ply().path, Ply().polygons[p].line,
                                 PolygonRun(p, end - 1) + (end - 1 == p ? " has" : " have") +
                                     " no material line: lit, flat and grey (128 128 128)");
            } else if (earlier != last) {
                findings.Warning(Mat().path, last,
                                 PolygonRun(p, end - 1) + (end - 1 == p ? " has" : " have") + " a material from line " +
                                     std::to_string(earlier) + " already: this line, the last, wins");
            }
            p = end;
        }
    }

    // Warnings that many material lines may share are given once, on the
    // first such line, with the count of the others.
    struct RepeatedWarning {
        int line = 0;
        std::string message;
        std::size_t more = 0;

        // text makes the message, only for the first line: a file may have
        // tens of thousands of the others.
        template <typename Text>
        void Add(int at, const Text& text) {
            if (line == 0) {
                line = at;
                message = text();
            } else {
                ++more;
            }
        }
    };

    void ReportRepeated(const RepeatedWarning& warning, base::DiagnosticRecorder& findings) {
        if (warning.line == 0) return;
        std::string text = warning.message;
        if (warning.more > 0) text += " (and on " + Plural(warning.more, "more line", "more lines") + ")";
        findings.Warning(Mat().path, warning.line, text);
    }

    void CheckMaterials(base::DiagnosticRecorder& findings) {
        RepeatedWarning litD, litH, colours;
        for (const MatEntry& entry : Mat().entries) {
            bool lit = (entry.flag & kFlagFixedColour) == 0;
            if (entry.IsTextured() && (entry.texture < 0 || entry.texture >= m_set.ntex)) {
                findings.Error(Mat().path, entry.line,
                               "texture number " + std::to_string(entry.texture) +
                                   " is not below NTEX=" + std::to_string(m_set.ntex));
            }
            if ((entry.type == 'D' || entry.type == 'H') && lit) {
                (entry.type == 'D' ? litD : litH).Add(entry.line, [&entry] {
                    return std::string("a ") + entry.type +
                           " material without flag bit 0 is lit: its colour is dropped";
                });
                // The colour of a lit D or H material is not stored, so its range is of no
                // interest, and checking it would add a warning about a value that has no effect.
                continue;
            }
            int count = entry.type == 'G' || entry.type == 'H' ? 4 : entry.type == 'T' ? 0 : 1;
            for (int k = 0; k < count; ++k) {
                const Rgb& colour = entry.colours[static_cast<std::size_t>(k)];
                int bad = 0;
                bool found = false;
                for (int value : {colour.red, colour.green, colour.blue}) {
                    // Keeps the first value out of range in the order red, green, blue. Colour
                    // later stores the low byte, so the message works it out the same way: 300
                    // becomes 44 and -1 becomes 255.
                    if (!found && (value < 0 || value > 255)) bad = value, found = true;
                }
                if (found) {
                    colours.Add(entry.line, [bad] {
                        return "colour value " + std::to_string(bad) + " is " + (bad < 0 ? "below 0" : "above 255") +
                               ": its low byte, " + std::to_string(static_cast<std::uint32_t>(bad) & 0xFFu) +
                               ", is stored";
                    });
                    break;
                }
            }
        }
        ReportRepeated(litD, findings);
        ReportRepeated(litH, findings);
        ReportRepeated(colours, findings);
    }

    void ReadPages() {
        for (const auto& [index, texture] : m_set.textures) {
            if (index >= m_set.ntex || !texture.file) continue;
            TexturePage page = PageOf(*texture.file);
            // This is only a warning: the polygons may keep to the part that lies within the page,
            // and PlaceUv refuses those that do not. A 64 texel wide image at uOffset 200 reaches
            // 264 and is warned about, yet U up to 55 can still be placed.
            if (page.usable && (page.uOffset + page.width > 256 || page.vOffset + page.height > 256)) {
                m_findings.Warning(m_set.path, texture.line,
                                   "the " + std::to_string(page.width) + " x " + std::to_string(page.height) +
                                       " image of TEX[" + std::to_string(index) + "] at texel " +
                                       std::to_string(page.uOffset) + ", " + std::to_string(page.vOffset) +
                                       " of its texture page does not fit within the page (256 x 256)");
            }
            m_pages[index] = std::move(page);
        }
    }

    // The page, or null with the refusal reported, for a textured material.
    const TexturePage* PageFor(BuildState& state, const MatEntry& material, std::size_t polygon) {
        // Neighbouring polygons mostly share their image: the last usable
        // page is kept at hand rather than looked up again.
        if (state.lastPage != nullptr && material.texture == state.lastTexture) return state.lastPage;
        auto found = m_pages.find(material.texture);
        // A texture number out of range, or an image that was not read: reported already.
        if (found == m_pages.end()) return nullptr;
        const TexturePage& page = found->second;
        if (!page.usable) {
            if (state.unusableReported.insert(material.texture).second) {
                state.findings.Error(Mat().path, material.line,
                                     "polygon " + std::to_string(polygon) + " takes TEX[" +
                                         std::to_string(material.texture) + "], " + page.unusable);
            }
            return nullptr;
        }
        state.lastTexture = material.texture;
        state.lastPage = &page;
        return &page;
    }

    // The corner's U V in its page, as the stored halfword; false, with the
    // refusal reported, for a coordinate that leaves the page.
    bool PlaceUv(BuildState& state, const MatEntry& material, const TexturePage& page, std::size_t polygon, int corner,
                 std::uint32_t& uv) {
        const TexturePoint& point = material.points[static_cast<std::size_t>(corner)];
        std::array<int, 2> values = {point.u, point.v};
        std::array<int, 2> sizes = {page.width, page.height};
        std::array<int, 2> offsets = {page.uOffset, page.vOffset};
        std::array<std::uint32_t, 2> stored{};
        for (std::size_t axis = 0; axis < 2; ++axis) {
            int value = values[axis];
            // The edge is the one value that equals the size: in an image 64 texels wide at
            // uOffset 40, U = 64 is moved to 63 and placed at 103. With Keep it is placed at 104.
            bool edge = rsdset::IsPastLastTexel(value, sizes[axis]);
            if (edge && m_edgeUv == EdgeUv::MoveOntoLastTexel) {
                value -= 1;
                ++state.moved;
            }
            long long placed = static_cast<long long>(offsets[axis]) + value;
            // A kept edge coordinate passes even when it leaves the page: at uOffset 0 and width
            // 256, U = 256 is stored as its low byte, 0. Other coordinates must land within 0 to
            // 255.
            if (!(edge && m_edgeUv == EdgeUv::Keep) && (placed < 0 || placed > 255)) {
                state.findings.Error(Mat().path, material.line,
                                     "polygon " + std::to_string(polygon) + ", corner " + std::to_string(corner) +
                                         ": " + (axis == 0 ? "U" : "V") + " = " + std::to_string(offsets[axis]) +
                                         " (the image's place in its page) + " + std::to_string(values[axis]) + " = " +
                                         std::to_string(placed) +
                                         ", outside 0 to 255: the console would sample another image");
                return false;
            }
            stored[axis] = static_cast<std::uint32_t>(placed) & 0xFFu;
        }
        uv = stored[0] | (stored[1] << 8);
        return true;
    }

    // The check is small enough to be inlined at each corner; the refusal
    // apart.
    bool CheckIndex(BuildState& state, const PlyPolygon& polygon, bool normal, int corner) {
        std::int64_t index = (normal ? polygon.normals : polygon.vertices)[static_cast<std::size_t>(corner)];
        std::size_t count = normal ? Ply().normals.size() : Ply().vertices.size();
        if (index >= 0 && static_cast<std::uint64_t>(index) < count) return true;
        RefuseIndex(state, polygon, normal, corner, index, count);
        return false;
    }

    void RefuseIndex(BuildState& state, const PlyPolygon& polygon, bool normal, int corner, std::int64_t index,
                     std::size_t count) {
        state.findings.Error(Ply().path, polygon.line,
                             std::string(normal ? "normal" : "vertex") + " index " + std::to_string(index) +
                                 " of corner " + std::to_string(corner) + " is out of range (" +
                                 Plural(count, normal ? "normal" : "vertex", normal ? "normals" : "vertices") + ")");
    }

    // A colour as the packet holds it: the low byte of each value.
    static std::uint32_t Colour(const Rgb& colour) {
        return TmdColour(static_cast<std::uint32_t>(colour.red), static_cast<std::uint32_t>(colour.green),
                         static_cast<std::uint32_t>(colour.blue), 0);
    }

    // The polygons from first to end built into primitives: each appended
    // to the object, or with places each built in its own place there; or,
    // where only findings are wanted, each built over the state's scratch
    // primitive. False where any was not built.
    bool BuildRun(BuildState& state, std::size_t first, std::size_t end, TmdPrimitive* places) {
        const MatEntry& fallback = rsdset::DefaultMaterial();
        const bool keep = m_output == LinkOutput::Object;
        bool all = true;
        for (std::size_t p = first; p < end; ++p) {
            const PlyPolygon& polygon = Ply().polygons[p];
            int which = m_materials.entries[p];
            const MatEntry& material =
                which == rsdset::kNoMaterial ? fallback : Mat().entries[static_cast<std::size_t>(which)];
            // places is null when one thread builds, and then the vector grows as polygons
            // succeed. A refused polygon is popped again below, which keeps the primitives in
            // polygon order without gaps. With places, the position is fixed by p, so threads do
            // not touch the vector itself.
            TmdPrimitive& primitive = !keep               ? state.scratch
                                      : places != nullptr ? places[p]
                                                          : m_object.primitives.emplace_back();
            // The primitive may be the scratch one, still holding the last polygon, and
            // BuildPolygon adds its flag bits with |=, so the old contents have to go first.
            primitive.mode = primitive.flag = primitive.olen = 0;
            primitive.words.clear();
            bool built = false;
            switch (polygon.type) {
                case PolygonType::Line:
                    built = BuildLine(state, polygon, p, material, primitive);
                    break;
                case PolygonType::Sprite:
                    built = BuildSprite(state, polygon, p, material, primitive);
                    break;
                default:
                    built = BuildPolygon(state, polygon, p, material, primitive);
                    break;
            }
            if (!built && keep && places == nullptr) m_object.primitives.pop_back();
            all = all && built;
        }
        return all;
    }

    void BuildPrimitives() {
        // This state reports straight into the linker's list. BuildInRuns adds to its counts only
        // when it succeeds, so after a false they are still 0 and the sequential pass does not
        // count twice.
        BuildState state(m_diagnostics);
        if (!BuildInRuns(state)) {
            if (m_output == LinkOutput::Object) m_object.primitives.reserve(Ply().polygons.size());
            BuildRun(state, 0, Ply().polygons.size(), nullptr);
        }
        m_moved = state.moved;
        m_lines = state.lines;
        m_sprites = state.sprites;
        m_firstLineOrSprite = state.firstLineOrSprite;
    }

    // A large set's polygons are built on the workers, a run of them each,
    // every primitive in its place in the object. Where any run finds
    // anything to report, the runs' work is dropped and false returned: the
    // polygons are then built one after the other, so that each finding and
    // its place are those of one thread. The counts the runs keep add up.
    bool BuildInRuns(BuildState& total) {
        if (!OnWorkers()) return false;
        const std::size_t count = Ply().polygons.size();
        // Rounded up, so the last run takes the rest: 20000 polygons make 3 runs, of 8192, 8192
        // and 3616.
        const std::size_t runCount = (count + kPolygonsPerRun - 1) / kPolygonsPerRun;
        std::vector<base::Diagnostics> found(runCount);
        std::vector<std::unique_ptr<BuildState>> states;
        // The states refer to the lists in found, which was given its full size above and must not
        // grow, or those references would dangle.
        for (base::Diagnostics& list : found) states.push_back(std::make_unique<BuildState>(list));
        TmdPrimitive* places = nullptr;
        if (m_output == LinkOutput::Object) {
            m_object.primitives.resize(count);  // made already, as the steps before ran
            places = m_object.primitives.data();
        }
        std::atomic<bool> reported{false};
        m_workers->Run(runCount, [&](std::size_t run) {
            // A run that has not started yet is skipped once another has something to report, as
            // the whole outcome is dropped then. Relaxed order is enough: a run that misses the
            // flag only does work in vain.
            if (reported.load(std::memory_order_relaxed)) return;
            const std::size_t first = run * kPolygonsPerRun;
            const bool built = BuildRun(*states[run], first, std::min(count, first + kPolygonsPerRun), places);
            // A warning counts as much as a refusal, since any entry in the list would need its
            // place in the order. A primitive that failed without an entry counts too, as its
            // place would stay in the object unbuilt.
            if (!built || !found[run].empty()) reported = true;
        });
        if (reported) {
            // The half-filled places are cleared because the sequential pass appends; the findings
            // in found go with them and are made anew there, in polygon order.
            m_object.primitives.clear();
            return false;
        }
        for (const std::unique_ptr<BuildState>& state : states) {
            total.moved += state->moved;
            total.lines += state->lines;
            total.sprites += state->sprites;
            if (total.firstLineOrSprite == 0) total.firstLineOrSprite = state->firstLineOrSprite;
        }
        return true;
    }

    // The semi-transparency rate goes into TPage bits 5-6 only when the
    // material is semi-transparent.
    static std::uint32_t PageWord(const TexturePage& page, const MatEntry& material) {
        std::uint32_t word = page.page;
        // Flag bits 3 and 4 hold the rate: a 2 there gives 0x40 in the page word. The rate is ORed
        // into a copy, so the shared page stays without it for the next material.
        if (material.flag & kFlagSemiTransparent) word |= ((material.flag >> 3) & 3u) << 5;
        return word;
    }

    bool BuildPolygon(BuildState& state, const PlyPolygon& polygon, std::size_t p, const MatEntry& material,
                      TmdPrimitive& primitive) {
        int corners = polygon.CornerCount();
        bool quadrangle = corners == 4;
        bool lit = (material.flag & kFlagFixedColour) == 0;
        bool textured = material.IsTextured();
        bool gradient = material.type == 'G' || material.type == 'H';
        // A lit polygon takes its smoothness from the shading letter, an unlit one from having a
        // colour per corner. A lit G material with flat shading is therefore flat, though it
        // carries several colours, and gets the gradation flag further down.
        bool gouraud = lit ? material.shading == 'G' : gradient;
        bool ok = true;
        // CheckIndex stands on the left of && so that it runs for the remaining corners even after
        // one has failed, and each bad index is reported.
        for (int k = 0; k < corners; ++k) ok = CheckIndex(state, polygon, false, k) && ok;
        if (lit) {
            // Flat shading uses one normal, so only corner 0's index has to be valid. An unlit
            // polygon's normals are not looked at.
            for (int k = 0; k < (gouraud ? corners : 1); ++k) ok = CheckIndex(state, polygon, true, k) && ok;
        }
        const TexturePage* page = textured ? PageFor(state, material, p) : nullptr;
        if (textured && page == nullptr) ok = false;

        primitive.mode = consoleformats::kTmdModePolygon;
        if (gouraud) primitive.mode |= consoleformats::kTmdModeGouraud;
        if (quadrangle) primitive.mode |= consoleformats::kTmdModeQuadrangle;
        if (textured) primitive.mode |= consoleformats::kTmdModeTextured;
        if (material.flag & kFlagSemiTransparent) primitive.mode |= consoleformats::kTmdModeSemiTransparent;
        if (!lit) primitive.mode |= consoleformats::kTmdModeNoBrightness;
        if (!lit) primitive.flag |= consoleformats::kTmdFlagUnlit;
        if (material.flag & kFlagDoubleSided) primitive.flag |= consoleformats::kTmdFlagDoubleSided;
        if (lit && material.type == 'G') primitive.flag |= consoleformats::kTmdFlagGradation;

        // The values; the layout of the mode and flag takes those it carries
        // (normals only lit, the first alone when flat).
        consoleformats::TmdPacket packet;
        if (page != nullptr) {
            for (int k = 0; k < corners; ++k) {
                std::uint32_t uv = 0;
                if (!PlaceUv(state, material, *page, p, k, uv)) {
                    ok = false;
                    break;
                }
                packet.u[k] = static_cast<std::uint8_t>(uv);
                packet.v[k] = static_cast<std::uint8_t>(uv >> 8);
            }
            packet.cba = static_cast<std::uint16_t>(page->palette);
            packet.tpage = static_cast<std::uint16_t>(PageWord(*page, material));
        }
        if (!ok) return false;
        // The material's colours: none for a lit textured polygon, one per
        // corner for a gradient, the grey of a plain T unlit, else its one.
        if (!(lit && textured)) {
            const std::size_t colours = gradient ? static_cast<std::size_t>(corners) : 1;
            for (std::size_t k = 0; k < colours; ++k) {
                packet.colours[k] = Colour(material.type == 'T' ? Rgb{128, 128, 128} : material.colours[k]);
            }
        }
        for (std::size_t k = 0; k < static_cast<std::size_t>(corners); ++k) {
            // The cast loses nothing in a model that passes: CheckIndex keeps the index below the
            // vertex count, and ConvertVertices refuses more than 65536. The normals of an unlit
            // or flat polygon may hold unchecked indices here, which the packet's layout leaves
            // out.
            packet.vertices[k] = static_cast<std::uint16_t>(polygon.vertices[k]);
            packet.normals[k] = static_cast<std::uint16_t>(polygon.normals[k]);
        }
        return consoleformats::EncodeTmdPacket(packet, primitive);
    }

    bool BuildLine(BuildState& state, const PlyPolygon& polygon, std::size_t p, const MatEntry& material,
                   TmdPrimitive& primitive) {
        ++state.lines;
        if (state.firstLineOrSprite == 0) state.firstLineOrSprite = polygon.line;
        bool ok = CheckIndex(state, polygon, false, 0);
        ok = CheckIndex(state, polygon, false, 1) && ok;
        if (material.IsTextured()) {
            state.findings.Error(
                Mat().path, material.line,
                "polygon " + std::to_string(p) + " is a line, which takes a C or G material, not " + material.type);
            return false;
        }
        if (!ok) return false;
        primitive.mode = consoleformats::kTmdModeLine;
        if (material.type == 'G') primitive.mode |= consoleformats::kTmdModeGouraud;  // two colours
        if (material.flag & kFlagSemiTransparent) primitive.mode |= consoleformats::kTmdModeSemiTransparent;
        primitive.flag = consoleformats::kTmdFlagUnlit;
        consoleformats::TmdPacket packet;
        packet.colours[0] = Colour(material.colours[0]);
        packet.colours[1] = Colour(material.colours[1]);
        packet.vertices[0] = static_cast<std::uint16_t>(polygon.vertices[0]);
        packet.vertices[1] = static_cast<std::uint16_t>(polygon.vertices[1]);
        return consoleformats::EncodeTmdPacket(packet, primitive);
    }

    bool BuildSprite(BuildState& state, const PlyPolygon& polygon, std::size_t p, const MatEntry& material,
                     TmdPrimitive& primitive) {
        ++state.sprites;
        if (state.firstLineOrSprite == 0) state.firstLineOrSprite = polygon.line;
        // Only corner 0 is a vertex index. The next two fields of a sprite hold its width and
        // height, so they are held to 16 bits instead of to the vertex count.
        bool ok = CheckIndex(state, polygon, false, 0);
        if (!material.IsTextured()) {
            // A line of 0 marks the fallback material of a polygon that no .mat line covers; there
            // is no place in the .mat to point at, so the polygon's own line is given.
            bool covered = material.line != 0;
            state.findings.Error(covered ? Mat().path : Ply().path, covered ? material.line : polygon.line,
                                 "polygon " + std::to_string(p) + " is a sprite, which takes a T, D or H material");
            return false;
        }
        std::int64_t width = polygon.vertices[1];
        std::int64_t height = polygon.vertices[2];
        if (width < 0 || width > 0xFFFF || height < 0 || height > 0xFFFF) {
            state.findings.Error(Ply().path, polygon.line,
                                 "sprite " + std::to_string(width) + " x " + std::to_string(height) +
                                     ": its width and height must fit 16 bits");
            ok = false;
        }
        const TexturePage* page = PageFor(state, material, p);
        std::uint32_t uv = 0;
        // ok is tested last, so a sprite with a bad vertex or size still has its U V checked and
        // reported. Only corner 0's coordinate is used.
        if (page == nullptr || !PlaceUv(state, material, *page, p, 0, uv) || !ok) return false;
        std::uint8_t size = consoleformats::kTmdSpriteFree;
        // Only squares of 1, 8 or 16 have a fixed size: 8 x 8 becomes kTmdSprite8, while 8 x 16
        // stays free and carries both numbers.
        if (width == height && width == 1) size = consoleformats::kTmdSprite1;
        if (width == height && width == 8) size = consoleformats::kTmdSprite8;
        if (width == height && width == 16) size = consoleformats::kTmdSprite16;
        primitive.mode =
            static_cast<std::uint8_t>(consoleformats::kTmdModeSprite | consoleformats::kTmdModeTextured | size);
        if (material.flag & kFlagSemiTransparent) primitive.mode |= consoleformats::kTmdModeSemiTransparent;
        primitive.flag = consoleformats::kTmdFlagUnlit;
        // The fixed sizes carry no width and height.
        consoleformats::TmdPacket packet;
        packet.vertices[0] = static_cast<std::uint16_t>(polygon.vertices[0]);
        packet.tpage = static_cast<std::uint16_t>(PageWord(*page, material));
        packet.u[0] = static_cast<std::uint8_t>(uv);
        packet.v[0] = static_cast<std::uint8_t>(uv >> 8);
        packet.cba = static_cast<std::uint16_t>(page->palette);
        packet.spriteWidth = static_cast<std::uint16_t>(width);
        packet.spriteHeight = static_cast<std::uint16_t>(height);
        return consoleformats::EncodeTmdPacket(packet, primitive);
    }

    void ReportCounts() {
        if (m_moved > 0) {
            m_findings.Warning(Mat().path, 0,
                               Plural(m_moved, "texture coordinate", "texture coordinates") +
                                   " equal to the image's width or height moved onto its last texel "
                                   "(--keep-uv keeps them)");
        }
        if (Ply().polygons.size() > consoleformats::kTmdPolygonLimit) {
            m_findings.Warning(Ply().path, Ply().countLine,
                               std::to_string(Ply().polygons.size()) +
                                   " polygons: the linker guarantees no more than " +
                                   std::to_string(consoleformats::kTmdPolygonLimit) + " per model");
        }
        if (m_lines + m_sprites > 0) {
            std::string what = m_lines > 0 ? Plural(m_lines, "line", "lines") : "";
            if (m_sprites > 0) what += (what.empty() ? "" : " and ") + Plural(m_sprites, "sprite", "sprites");
            m_findings.Warning(Ply().path, m_firstLineOrSprite,
                               what + ": the library of the console's hobbyist edition does not draw them from a TMD");
        }
    }

    const RsdSet& m_set;
    const SetPlacement& m_placement;
    EdgeUv m_edgeUv;
    LinkOutput m_output;
    TmdObject& m_object;
    ObjectSummary& m_summary;
    base::Diagnostics& m_diagnostics;
    base::DiagnosticRecorder m_findings;
    base::Workers* m_workers;                     // null where the set is linked on this thread alone
    rsdset::PolygonMaterials m_materials;         // each polygon's material line
    std::map<std::int64_t, TexturePage> m_pages;  // by texture number, the images read
    std::size_t m_moved = 0;                      // the counts of the primitives built
    std::size_t m_lines = 0;
    std::size_t m_sprites = 0;
    int m_firstLineOrSprite = 0;
};

}  // namespace

void LinkRsdSet(const RsdSet& set, const SetPlacement& placement, EdgeUv edgeUv, TmdObject& object,
                ObjectSummary& summary, base::Diagnostics& diagnostics, LinkOutput output, base::Workers* workers) {
    SetLinker(set, placement, edgeUv, object, summary, diagnostics, output, workers).Link();
}

LinkResult LinkSets(const LinkOptions& options) {
    LinkResult result;
    // The same helper threads read each set's large files and link its polygons.
    base::Workers& workers = base::WorkersOfTheRun();
    for (const LinkSetRequest& request : options.sets) {
        // The readers add to the same list as the linker, so a set's reading findings stand before
        // its linking findings, and sets follow in command line order. A finding in one set does
        // not stop the ones after it.
        RsdSet set = rsdset::ReadRsdSet(request.path, result.diagnostics, rsdset::SetReading::WithoutGroups, workers);
        rsdset::ReadTextureImages(set, result.diagnostics);
        result.inputs.insert(result.inputs.end(), {set.path, set.ply.path, set.mat.path});
        for (const auto& [index, texture] : set.textures) {
            if (!texture.foundPath.empty()) result.inputs.push_back(texture.foundPath);
        }
        // --quads merges in memory only: the set's files stay as they are.
        std::optional<rsdset::QuadrangleCounts> merged;
        // Merging changes the set's polygons, so it has to come before LinkRsdSet. Without --quads
        // merged stays empty, which tells a merge that was not asked for from one that found no
        // pairs.
        if (options.quadrangles) merged = rsdset::MergeQuadrangles(set, {}, &workers);
        TmdObject object;
        ObjectSummary summary;
        LinkRsdSet(set, request.placement, options.edgeUv, object, summary, result.diagnostics, LinkOutput::Object,
                   &workers);
        // Set after LinkRsdSet, which clears the summary at its start and would wipe the counts.
        summary.quadrangles = merged;
        // A set that was refused still adds its object and summary, so both lists keep one entry
        // per set, in the same order.
        result.model.objects.push_back(std::move(object));
        result.summaries.push_back(std::move(summary));
    }
    return result;
}

}  // namespace linker
