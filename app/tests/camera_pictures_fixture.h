// velmora bound to the test camera, whose scripted pictures are 50 x 10:
// the start of the picture and thumbnail window tests, and their end, where
// the user closes velmora and every window and worker must be gone before
// the module is.
#pragma once

#include "test_picture_script.h"
#include "velmora_fixture.h"

namespace velmora::app::testing {

class CameraPicturesTest : public VelmoraTest {
  protected:
    void SetUp() override {
        VelmoraTest::SetUp();
        TestPictures().Reset();
        TestPictures().width = 50;
        TestPictures().height = 10;
    }

    void TearDown() override {
        if (started_) {
            WinSendMsg(app().client, WM_CLOSE, 0, 0);
            EXPECT_EQ(app().pictures, nullptr);
            EXPECT_EQ(app().thumbnail.frame, 0u);
            EXPECT_EQ(app().thumbnail.view, nullptr);
            EXPECT_EQ(TestPictures().runningCalls, 0);
            EXPECT_EQ(TestModule().termCalls, 1);
        }
        VelmoraTest::TearDown();
    }

    // velmora with the test camera offering `count` pictures.
    void StartWithPictures(ULONG count, const std::string& moreSettings = "") {
        TestModule().pictureCount = count;
        WriteTestLibrary(moreSettings);
        StartVelmora();
        StartCamera(0, 1);
        ASSERT_EQ(app().pictureCount, static_cast<SHORT>(count));
        started_ = true;
    }

    PictureRecord& Record(SHORT picture) { return *app().pictures[picture - 1]; }

    // True once velmora is started here; a test that ends velmora itself
    // clears it.
    bool started_ = false;
};

}  // namespace velmora::app::testing
