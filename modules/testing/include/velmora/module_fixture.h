// Drives an access module as velmora does, headless: a notebook and a main
// client on the test's thread, the module loaded by name, its exports
// called, its pages driven through the window layer's test driver, and
// GetImage run on a worker thread with a progress window here.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <velmora/access_module.h>
#include <velmora/beside_self.h>
#include <velmora/kernel.h>
#include <velmora/temp_dir.h>
#include <velmora/win.h>
#include <velmora/win_driver.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "camsim/camsim_launcher.h"

namespace velmora::testing {

// Runs velmora-cli with `arguments` (already quoted); its exit status.
inline int RunCli(const std::string& arguments) {
    const std::string command = test::BesideSelf("velmora-cli") + " --quiet " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return -1;
    char line[512];
    while (fgets(line, sizeof line, pipe) != nullptr) std::fputs(line, stderr);
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline std::vector<BYTE> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The pixel rows of a BMP file with the 78-byte header (empty if shorter).
inline std::vector<BYTE> BmpPixels(const std::string& path) {
    std::vector<BYTE> file = ReadBytes(path);
    constexpr size_t kHeader = 78;
    if (file.size() <= kHeader) return {};
    return std::vector<BYTE>(file.begin() + kHeader, file.end());
}

struct PostedMessage {
    ULONG msg;
    MPARAM mp1;
    MPARAM mp2;
};

class ModuleTest : public ::testing::Test {
  protected:
    ModuleTest() = default;
    // A test of `moduleOnSimulator` against velmora-camsim: SetUp loads the
    // module, or skips the test when the simulator is not built.
    explicit ModuleTest(const char* moduleOnSimulator) : moduleOnSimulator_(moduleOnSimulator) {}

    // The messages velmora's main client and a progress window received.
    static std::vector<PostedMessage>& ClientMessages() {
        static std::vector<PostedMessage> messages;
        return messages;
    }
    static std::vector<ULONG>& ProgressSeen() {
        static std::vector<ULONG> percents;
        return percents;
    }
    // Called on the test's thread for every UM_PROGRESS.
    static std::function<void(ULONG)>& OnProgress() {
        static std::function<void(ULONG)> act;
        return act;
    }

    void SetUp() override {
        win::driver::Reset();
        // The Japanese texts; tests of the English texts say so.
        win::driver::SetLanguage(VELMORA_LANGUAGE_JAPANESE);
        win::driver::SetDesktopSize(1024, 768);
        ClientMessages().clear();
        ProgressSeen().clear();
        OnProgress() = nullptr;
        hab = WinInitialize(0);
        hmq = WinCreateMsgQueue(hab, 0);
        WinRegisterClass(hab, "TestMainClient", RecordingProc, 0, 4);
        WinRegisterClass(hab, "TestProgress", ProgressProc, 0, 4);
        notebook = WinCreateWindow(HWND_DESKTOP, WC_NOTEBOOK, "", WS_VISIBLE | 0x8811, 0, 0, 640,
                                   420, HWND_DESKTOP, HWND_TOP, 1, nullptr, nullptr);
        mainClient = WinCreateWindow(HWND_OBJECT, "TestMainClient", "", 0, 0, 0, 0, 0, 0, HWND_TOP,
                                     2, nullptr, nullptr);
        progressWindow = WinCreateWindow(HWND_OBJECT, "TestProgress", "", 0, 0, 0, 0, 0, 0,
                                         HWND_TOP, 3, nullptr, nullptr);
        if (moduleOnSimulator_ != nullptr) {
            if (!SimulatorBuilt()) GTEST_SKIP() << "velmora-camsim is not built";
            Load(moduleOnSimulator_);
        }
    }

    void TearDown() override {
        if (context != nullptr) TermCamera(context);
        simulator.reset();  // after TermCamera: closing still talks to the camera
        if (module != 0) DosFreeModule(module);
        WinDestroyWindow(notebook);
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
    }

    // velmora-camsim playing `model` with `count` pictures on the virtual
    // line, kept until the test's end (or the next camera); null if it did
    // not start.
    const camsim::CamsimProcess* StartCamera(const std::string& model, int count,
                                             const std::vector<std::string>& more = {}) {
        simulator.reset();
        camsim::LaunchOptions options;
        options.camera = model;
        options.arguments = {"--count", std::to_string(count)};
        options.arguments.insert(options.arguments.end(), more.begin(), more.end());
        std::string error;
        auto launched = camsim::CamsimProcess::Launch(options, &error);
        EXPECT_TRUE(launched.has_value()) << error;
        if (launched) simulator.emplace(std::move(*launched));
        return simulator ? &*simulator : nullptr;
    }
    static bool SimulatorBuilt() {
        return access(camsim::CamsimExecutableBesideSelf().c_str(), X_OK) == 0;
    }

    // Loads the module and resolves its four exports.
    void Load(const char* name) {
        char failed[64] = {};
        ASSERT_EQ(DosLoadModule(failed, sizeof failed, name, &module), 0u) << failed;
        ASSERT_EQ(DosQueryProcAddr(module, 0, AM_EXPORT_QUERY_VERSION,
                                   reinterpret_cast<PFN*>(&queryVersion)),
                  0u);
        ASSERT_EQ(
            DosQueryProcAddr(module, 0, AM_EXPORT_INIT_CAMERA, reinterpret_cast<PFN*>(&initCamera)),
            0u);
        ASSERT_EQ(
            DosQueryProcAddr(module, 0, AM_EXPORT_GET_IMAGE, reinterpret_cast<PFN*>(&getImage)),
            0u);
        ASSERT_EQ(
            DosQueryProcAddr(module, 0, AM_EXPORT_TERM_CAMERA, reinterpret_cast<PFN*>(&termCamera)),
            0u);
    }

    // InitCamera on COM1 mapped to `device`; runs the posted UM_INIT.
    ULONG Init(const std::string& device) {
        setenv("VELMORA_COM1", device.c_str(), 1);
        const ULONG result =
            initCamera(hab, profile, module, notebook, mainClient, 1, &mainPage, &context);
        Pump();
        return result;
    }
    ULONG TermCamera(PVOID c) {
        const ULONG result = termCamera(c);
        context = nullptr;
        return result;
    }

    void Pump() {
        for (int i = 0; i < 3; ++i) win::driver::Pump();
    }
    // Runs this thread's messages until `done` holds; false after 60 s.
    bool RunUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            win::driver::Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    ULONG Query(ULONG code, MPARAM mp2 = 0, USHORT high = 0) {
        return static_cast<ULONG>(WinSendMsg(mainPage, UM_QUERY, AM_MP_PAIR(code, high), mp2));
    }

    struct Fetched {
        ULONG result = 0;
        ULONG width = 0, height = 0, bitCount = 0;
        std::vector<BYTE> pixels;
    };
    // Asks the main page for the format, then runs GetImage on a worker
    // while this thread handles messages, as a picture window does.
    Fetched Fetch(ULONG picture, ULONG kind, bool withProgress = true) {
        Fetched f;
        const ULONG size = Query(Q_SIZE, AM_MP_PAIR(picture, kind));
        f.width = size & 0xFFFF;
        f.height = size >> 16;
        f.bitCount = Query(Q_BITCOUNT, AM_MP_PAIR(picture, kind)) & 0xFFFF;
        f.pixels.assign(AM_PIXEL_BUFFER_SIZE(f.bitCount, f.width, f.height), 0);
        const HWND progress = withProgress ? progressWindow : 0;
        auto done = std::async(std::launch::async, [&] {
            // A size the page cannot give without the camera is asked here,
            // on the worker, as velmora's picture worker does.
            if (f.width == 0 && f.height == 0 && kind == AM_KIND_PICTURE) {
                ULONG asked = 0;
                getImage(context, picture, AM_KIND_SIZE, &asked, sizeof asked, 0);
                f.width = asked & 0xFFFF;
                f.height = asked >> 16;
                f.pixels.assign(AM_PIXEL_BUFFER_SIZE(f.bitCount, f.width, f.height), 0);
            }
            return getImage(context, picture, kind, f.pixels.data(),
                            static_cast<ULONG>(f.pixels.size()), progress);
        });
        RunUntil(
            [&] { return done.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
        f.result = done.get() & 0xFFFF;
        Pump();
        return f;
    }

    // velmora-cli writes picture `n` and its thumbnail of the simulated
    // `model` as "pic<n>.bmp" and "thumb<n>.bmp" into `folder`; call it
    // before the module opens the line.
    void WriteWithCli(const std::string& model, int n, const std::string& folder) {
        const std::string port = "-c " + model + " -p " + simulator->Device();
        const std::string number = std::to_string(n);
        ASSERT_EQ(RunCli(port + " get " + number + " -f bmp -o " + folder + " -n pic%"), 0);
        ASSERT_EQ(RunCli(port + " thumbs " + number + " -f bmp -o " + folder + " -n thumb%"), 0);
    }
    // Picture `n` and its thumbnail through the opened module equal the
    // files WriteWithCli left in `folder`, with the sizes the model gives.
    void ExpectFetchedAsTheCliWrote(int n, const std::string& folder, size_t pictureBytes,
                                    size_t thumbnailBytes) {
        const std::string number = std::to_string(n);
        const Fetched picture = Fetch(static_cast<ULONG>(n), AM_KIND_PICTURE);
        ASSERT_EQ(picture.result, AM_OK);
        EXPECT_EQ(picture.pixels.size(), pictureBytes);
        EXPECT_EQ(picture.pixels, BmpPixels(folder + "/pic" + number + ".bmp"));
        ASSERT_FALSE(ProgressSeen().empty());
        const Fetched thumbnail = Fetch(static_cast<ULONG>(n), AM_KIND_THUMBNAIL, false);
        ASSERT_EQ(thumbnail.result, AM_OK);
        EXPECT_EQ(thumbnail.pixels.size(), thumbnailBytes);
        EXPECT_EQ(thumbnail.pixels, BmpPixels(folder + "/thumb" + number + ".bmp"))
            << "bottom row first, as the BMP file";
    }

    // Picture 1 cancelled at its first progress report (a picture window
    // closed during its transfer) fails, and picture 2 still comes whole.
    // How long the cancelled and the whole transfer took.
    struct CancelTimes {
        std::chrono::steady_clock::duration cancelled, whole;
    };
    CancelTimes ExpectCancelStopsTheTransferAndTheNextPictureStillComes() {
        bool cancelled = false;
        OnProgress() = [&](ULONG percent) {
            if (!cancelled && percent > 0) {
                cancelled = true;
                WinSendMsg(mainPage, UM_CANCEL, 0, 0);
            }
        };
        CancelTimes times{};
        auto started = std::chrono::steady_clock::now();
        EXPECT_EQ(Fetch(1, AM_KIND_PICTURE).result, AM_ERR_PICTURE);
        EXPECT_TRUE(cancelled);
        times.cancelled = std::chrono::steady_clock::now() - started;
        OnProgress() = nullptr;
        started = std::chrono::steady_clock::now();
        EXPECT_EQ(Fetch(2, AM_KIND_PICTURE).result, AM_OK)
            << "the next picture has a cancel of its own";
        times.whole = std::chrono::steady_clock::now() - started;
        return times;
    }

    // Two picture windows at once: picture 1 transfers, picture 2 waits for
    // the camera behind it. While 1 holds the camera, the page answers a
    // size query without waiting for it; a cancel for 2 withdraws 2 alone
    // and 1 still comes whole. Then AM_KIND_SIZE asked on a worker answers
    // what Q_SIZE answers once the camera is free.
    void ExpectACancelStopsOnlyItsOwnTransfer() {
        const ULONG size = Query(Q_SIZE, AM_MP_PAIR(1, AM_KIND_PICTURE));
        const ULONG bitCount = Query(Q_BITCOUNT, AM_MP_PAIR(1, AM_KIND_PICTURE)) & 0xFFFF;
        const ULONG bytes = AM_PIXEL_BUFFER_SIZE(bitCount, size & 0xFFFF, size >> 16);
        ASSERT_GT(bytes, 0u);
        std::vector<BYTE> first(bytes), second(bytes);
        auto fetch = [&](ULONG picture, std::vector<BYTE>& pixels, HWND progress) {
            return std::async(std::launch::async, [&, picture, progress] {
                return getImage(context, picture, AM_KIND_PICTURE, pixels.data(), bytes, progress) &
                       0xFFFF;
            });
        };
        auto ready = [](const std::future<ULONG>& f) {
            return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        };
        ProgressSeen().clear();
        auto running = fetch(1, first, progressWindow);
        ASSERT_TRUE(RunUntil([&] { return !ProgressSeen().empty() || ready(running); }));
        auto waiting = fetch(2, second, 0);
        const auto asked = std::chrono::steady_clock::now();
        Query(Q_SIZE, AM_MP_PAIR(2, AM_KIND_PICTURE));
        const auto answeredIn = std::chrono::steady_clock::now() - asked;
        EXPECT_FALSE(ready(running)) << "the size query waited for the transfer";
        // A figure for the record, not a bound: the page answers on velmora's
        // main thread while the camera is held.
        RecordProperty(
            "size_query_us",
            static_cast<int>(
                std::chrono::duration_cast<std::chrono::microseconds>(answeredIn).count()));
        WinSendMsg(mainPage, UM_CANCEL, MPFROMSHORT(2), 0);
        ASSERT_TRUE(RunUntil([&] { return ready(waiting); }));
        EXPECT_EQ(waiting.get(), ULONG{AM_ERR_PICTURE});
        EXPECT_FALSE(ready(running)) << "the withdrawn picture waited for the running one";
        ASSERT_TRUE(RunUntil([&] { return ready(running); }));
        EXPECT_EQ(running.get(), ULONG{AM_OK}) << "the cancel for 2 left 1 alone";
        EXPECT_NE(first, std::vector<BYTE>(bytes, 0));

        ULONG sizeAnswer = 0;
        auto sized = std::async(std::launch::async, [&] {
            return getImage(context, 2, AM_KIND_SIZE, &sizeAnswer, sizeof sizeAnswer, 0) & 0xFFFF;
        });
        ASSERT_TRUE(RunUntil([&] { return ready(sized); }));
        EXPECT_EQ(sized.get(), ULONG{AM_OK});
        EXPECT_EQ(sizeAnswer, Query(Q_SIZE, AM_MP_PAIR(2, AM_KIND_PICTURE)));
        EXPECT_NE(sizeAnswer, 0u);
    }

    // The camera goes away under the open module (its simulator stopped)
    // and comes back on the same line (started again behind the same
    // name): the transfer meanwhile fails, the first one after it works.
    // `init` opens the module on the device it is given.
    void ExpectTheCameraComesBack(const std::string& model,
                                  const std::function<ULONG(const std::string&)>& init) {
        test::TempDir line;
        const std::string link = line.path() + "/com1.sock";
        auto pointLineAtSimulator = [&] {
            std::filesystem::remove(link);
            std::filesystem::create_symlink(simulator->Device().substr(4), link);
        };
        ASSERT_TRUE(StartCamera(model, 2));
        ASSERT_EQ(simulator->Device().rfind("sim:", 0), 0u);
        pointLineAtSimulator();
        ASSERT_EQ(init("sim:" + link), AM_OK);
        ASSERT_EQ(Fetch(1, AM_KIND_PICTURE).result, AM_OK);

        simulator->Stop();
        EXPECT_NE(Fetch(2, AM_KIND_PICTURE).result, AM_OK) << "the camera is away";
        ASSERT_TRUE(StartCamera(model, 2));
        pointLineAtSimulator();
        const Fetched back = Fetch(2, AM_KIND_PICTURE);
        EXPECT_EQ(back.result, AM_OK) << "the module opened the line anew";
        EXPECT_NE(back.pixels, std::vector<BYTE>(back.pixels.size(), 0));
        EXPECT_EQ(Fetch(1, AM_KIND_THUMBNAIL, false).result, AM_OK);
    }

    std::vector<PostedMessage> ClientReceived(ULONG msg) const {
        std::vector<PostedMessage> found;
        for (const PostedMessage& m : ClientMessages())
            if (m.msg == msg) found.push_back(m);
        return found;
    }

    // Every text of the module's resources with Japanese in it has an
    // English row; the others are English already.
    void ExpectEnglishForEveryJapaneseText() {
        std::vector<PCSZ> texts(WinQueryResourceTexts(module, nullptr, 0));
        ASSERT_FALSE(texts.empty());
        WinQueryResourceTexts(module, texts.data(), static_cast<ULONG>(texts.size()));
        for (PCSZ text : texts) {
            bool japanese = false;
            for (const char* c = text; *c != 0; ++c)
                japanese = japanese || static_cast<unsigned char>(*c) >= 0x80;
            if (japanese) {
                EXPECT_NE(WinTranslateText(module, text), nullptr) << text;
            }
        }
    }

    // Whether the main page's controls first..last are enabled.
    std::vector<bool> EnabledRange(ULONG first, ULONG last) {
        std::vector<bool> states;
        for (ULONG id = first; id <= last; ++id)
            states.push_back(WinIsWindowEnabled(WinWindowFromID(mainPage, id)));
        return states;
    }

    HWND Page(size_t index) {
        auto book = win::driver::Notebook(notebook);
        return index < book.pages.size() ? book.pages[index].window : 0;
    }

    HAB hab = 0;
    HMQ hmq = 0;
    HWND notebook = 0, mainClient = 0, progressWindow = 0;
    HMODULE module = 0;
    std::optional<camsim::CamsimProcess> simulator;
    HINI profile = 0;
    ULONG mainPage = 0;
    PVOID context = nullptr;
    AmQueryVersionFn queryVersion = nullptr;
    AmInitCameraFn initCamera = nullptr;
    AmGetImageFn getImage = nullptr;
    AmTermCameraFn termCamera = nullptr;

  private:
    const char* moduleOnSimulator_ = nullptr;

    static MRESULT RecordingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
        if (msg >= UM_SHOWPICTURES && msg <= UM_LOCKCONTROLS) {
            ClientMessages().push_back({msg, mp1, mp2});
            return 0;
        }
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
    static MRESULT ProgressProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
        if (msg == UM_PROGRESS) {
            ProgressSeen().push_back(AM_MP_LOW(mp1));
            if (OnProgress()) OnProgress()(AM_MP_LOW(mp1));
            return 0;
        }
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
};

}  // namespace velmora::testing
