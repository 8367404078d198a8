// Where an export stops for its textures: before any output file is opened,
// with no TIM image opened after the first one missing.
#include "platform/framework/Afx.h"
#include "tests/rsd/TimFixtures.h"
#include "tests/support/ExportHarness.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

// Runs whole exports against temporary texture and output folders and checks how far each got.
// Every case writes its TIM images and an old descriptor, starts an OpenWatch on both folders,
// runs the export script, and then compares the recorded opens, the message box and the result.
// The watches must start after the fixtures are written and be read before the test opens a file
// itself, or its own accesses would count.
constexpr char kMissingText[] =
    "Process aborted: Texture file was not found. Check\n"
    "that the texture exists in .TIM format and that the\n"
    "file has the same name as in the material properties panel.";
constexpr char kTooManyText[] = "Process aborted: The model uses more than 8 different textures.";

// Records the names of the files opened or created in a folder.
class OpenWatch {
public:
    // The descriptor is non-blocking, so that reading an empty queue returns at once instead of
    // waiting for an event. If the watch cannot be added, m_fd goes back to -1 and Works reports
    // it.
    explicit OpenWatch(const fs::path& folder) : m_fd(inotify_init1(IN_NONBLOCK)) {
        if (m_fd >= 0 && inotify_add_watch(m_fd, folder.c_str(), IN_OPEN | IN_CREATE) < 0) {
            close(m_fd);
            m_fd = -1;
        }
    }
    ~OpenWatch() {
        if (m_fd >= 0) close(m_fd);
    }
    // The object owns its descriptor; a copy would close it a second time.
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;

    bool Works() const { return m_fd >= 0; }

    // Reading takes the events off the queue, so a second call returns only what happened since
    // the first.
    std::vector<std::string> Opened() {
        std::vector<std::string> names;
        alignas(inotify_event) char buffer[4096];
        // One read can return several events. Once the queue is empty, read gives -1 and the loop
        // ends.
        for (ssize_t got; (got = read(m_fd, buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                // Events on the watched folder itself carry no name and are left out.
                if (event->len > 0) names.emplace_back(event->name);
                // Events vary in size: len counts the name with its padding zeros, so header plus
                // len leads to the next one.
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return names;
    }

private:
    int m_fd;
};

// A model of one triangle whose materials name these textures in order.
host::ModelDescription TexturedModel(const std::vector<std::string>& textures) {
    host::ModelDescription model{{testing_support::TriangleMesh()}, {}};
    for (const std::string& texture : textures) model.materials.push_back({"m", {1, 1, 1, 1}, texture});
    return model;
}

struct StopCase {
    const char* what;
    std::vector<std::string> textures;  // in the texture folder
    std::vector<std::string> images;    // the TIM images there
    ExportOptions options;
    const char* box;  // the texture error's text, or null for a complete export
    std::vector<std::string> opened;
};

TEST(TextureStage, StopsBeforeAnyOutputFileIsOpened) {
    std::vector<std::string> nine;
    for (char c = 'a'; c < 'a' + 9; ++c) nine.push_back(std::string(1, c) + ".bmp");
    std::vector<std::string> nineImages;
    for (char c = 'a'; c < 'a' + 9; ++c) nineImages.push_back(std::string(1, c) + ".tim");

    // In the first case a.tim is opened, b.tim does not exist and so leaves no event, and c.tim,
    // though present, must stay unopened. In the last, a.bmp is used twice but its image is opened
    // once.
    const StopCase cases[] = {
        {"b missing", {"a.bmp", "b.bmp", "c.bmp"}, {"a.tim", "c.tim"}, kAllOptions, kMissingText, {"a.tim"}},
        {"first missing", {"b.bmp", "a.bmp"}, {"a.tim"}, kAllOptions, kMissingText, {}},
        {"nine textures", nine, nineImages, kAllOptions, kTooManyText, {}},
        {"textures off", {"a.bmp", "b.bmp"}, {}, kAllOptions & ~OPT_TEXTURES, nullptr, {}},
        {"all there", {"a.bmp", "b.bmp", "a.bmp"}, {"a.tim", "b.tim"}, kAllOptions, nullptr, {"a.tim", "b.tim"}},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir textures;
        TempDir output;
        for (const std::string& image : c.images) {
            // The palette length is 12 + 2 * 16 = 44 bytes.
            WriteFile(textures / image, testing_support::PalettedTim(0x08, 16, 1, 44, 4, 4));
        }
        // The old text shows later whether a stopped export touched the file.
        WriteFile(output / "ship.rsd", "old\n");
        std::vector<std::string> names;
        for (const std::string& texture : c.textures) names.push_back(textures / texture);
        host::ModelPointer model = testing_support::MakeModel(TexturedModel(names));

        OpenWatch textureOpens(textures.path());
        OpenWatch outputOpens(output.path());
        if (!textureOpens.Works() || !outputOpens.Works()) GTEST_SKIP() << "no inotify";
        const auto run = testing_support::RunExport(host::GetHandle(*model),
                                                    testing_support::ExportScript(output / "ship.rsd", c.options));
        EXPECT_EQ(textureOpens.Opened(), c.opened);
        if (c.box == nullptr) {
            EXPECT_EQ(run.result, 0);
            EXPECT_TRUE(run.boxes.empty());
            continue;
        }
        EXPECT_EQ(run.result, -1);
        // An assertion, because the lines below index the first box.
        ASSERT_EQ(run.boxes.size(), 1u);
        EXPECT_EQ(run.boxes[0].caption, "Texture Error");
        EXPECT_EQ(run.boxes[0].text, c.box);
        EXPECT_EQ(run.boxes[0].type, MB_OK | MB_ICONERROR);
        // This has to come before ReadFile, which opens ship.rsd in the watched folder.
        EXPECT_TRUE(outputOpens.Opened().empty());
        EXPECT_EQ(ReadFile(output / "ship.rsd"), "old\n");
        EXPECT_FALSE(host::IsDestroyed(*model));
    }
}

}  // namespace
