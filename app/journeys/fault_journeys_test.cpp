// When the camera lets the user down: it stops answering in the middle of
// a picture, or the user ends velmora while a picture is coming.
#include <chrono>

#include "journey_fixture.h"

namespace velmora::journeys {
namespace {

constexpr Camera kZolk = {"Zolk", "Halvex Zolk", 0, "zolk", false, 0, "zolk"};

class FaultJourney : public Journey {
  protected:
    // Asks for picture `number` on the camera's page.
    void ShowPicture(HWND page, int number) {
        ASSERT_TRUE(driver::SetSpinValue(page, kZolk.PictureSpin(), number));
        ASSERT_TRUE(driver::Click(page, kZolk.NormalImage()));
    }
    bool PageUnlocked(HWND page) {
        return WaitFor(
            [&] { return driver::IsEnabled(driver::Control(page, kZolk.NormalImage())); }, 120);
    }
};

// The camera goes silent in the middle of picture 1 for as long as the
// module keeps asking (five tries), then answers again.
TEST_F(FaultJourney, ACameraSilentMidPictureIsReportedAndTheNextPictureComes) {
    ConnectCamera(kZolk.simulator, {"--scene", "chart", "--count", "3", "--faults", "silent@40x5"});
    StartVelmora();
    StartCamera(kZolk);
    const HWND page = PageWith(kZolk.NormalImage());
    ASSERT_NE(page, 0u);

    driver::AnswerMessageBox({0, ""}, MBID_OK);  // the user reads it and presses OK
    ShowPicture(page, 1);
    app::PictureRecord& first = *app().pictures[0];
    ASSERT_TRUE(WaitFor([&] { return first.frame != 0; }));
    ASSERT_TRUE(WaitFor([&] { return !driver::MessageBoxesShown().empty(); }, 90));
    ASSERT_TRUE(PageUnlocked(page));
    EXPECT_EQ(MessageTexts(), "[Loading the picture failed. Check the connection.] ");
    EXPECT_TRUE(WaitFor([&] { return first.frame == 0; })) << "the empty window closes";
    EXPECT_EQ(first.flags & (app::kRecordDiveBuffer | app::kRecordDataComplete), 0);

    ShowPicture(page, 2);
    app::PictureRecord& second = *app().pictures[1];
    EXPECT_TRUE(WaitFor(
        [&] { return second.frame != 0 && (second.flags & app::kRecordDiveBuffer) != 0; }, 120))
        << MessageTexts();
    ASSERT_TRUE(PageUnlocked(page));
}

// The camera holds back an answer for a minute in the middle of picture 1,
// and the user presses End meanwhile.
TEST_F(FaultJourney, EndWhileAPictureComesEndsAtOnce) {
    ConnectCamera(kZolk.simulator,
                  {"--scene", "chart", "--count", "3", "--faults", "stall@40:60000"});
    StartVelmora();
    StartCamera(kZolk);
    const HWND page = PageWith(kZolk.NormalImage());
    ASSERT_NE(page, 0u);
    ShowPicture(page, 1);
    app::PictureRecord& first = *app().pictures[0];
    ASSERT_TRUE(WaitFor([&] { return (first.flags & app::kRecordGetImageRunning) != 0; }));

    const auto pressed = std::chrono::steady_clock::now();
    for (const auto& tab : driver::Notebook(app().notebook).pages) {
        if (tab.window == app().selectPage) {
            ASSERT_TRUE(driver::SelectPage(app().notebook, tab.id));
        }
    }
    ASSERT_TRUE(driver::Click(app().selectPage, app::kEndButton));
    ASSERT_TRUE(WaitFor([] { return !driver::Pump(); }, 30)) << "the message loop is told to end";
    DestroyVelmora();
    const auto took = std::chrono::steady_clock::now() - pressed;
    // The module gives up on the silent line after its own time-outs (about
    // 16 s here); what must not happen is waiting for the camera's minute.
    EXPECT_LT(took, std::chrono::seconds(30)) << "not held until the camera answers";
    EXPECT_TRUE(driver::MessageBoxesShown().empty()) << MessageTexts();
}

}  // namespace
}  // namespace velmora::journeys
