// The exports' argument checks and the state rules of the driver and
// camera records.
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>

#include "native_file.h"
#include "sdk_fixture.h"
#include "velmora/kernel.h"

namespace velmora::tarq::testing {
namespace {

using KxChecksTest = SdkFixture;

// A page the test can make read-only or inaccessible.
class ProtectedPage {
  public:
    // Protection applies to whole pages, so the object maps one of its own and changing it cannot
    // affect neighbouring data.
    ProtectedPage() {
        size_ = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        page_ = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    }
    ~ProtectedPage() { munmap(page_, size_); }
    // Copies the raw bytes to the start of the page, so T must be trivially copyable and fit in
    // one page. Call it before Protect takes write access away, or the copy itself faults.
    template <typename T>
    T* Hold(const T& value) {
        std::memcpy(page_, &value, sizeof value);
        return static_cast<T*>(page_);
    }
    void Protect(int protection) { mprotect(page_, size_, protection); }

  private:
    void* page_;
    size_t size_;
};

TEST_F(KxChecksTest, DriverVersionAndDoubleOpen) {
    KxDriver fresh{};
    // A fill pattern makes any stray write visible: the refused call must leave every byte as it
    // was.
    std::memset(&fresh, 0x77, sizeof fresh);
    const KxDriver before = fresh;
    EXPECT_EQ(KxOpenDriver(161, &fresh), KX_ERR_VERSION);
    EXPECT_EQ(0, std::memcmp(&fresh, &before, sizeof fresh));
    // The fixture's driver is already open at this point.
    EXPECT_EQ(KxOpenDriver(KX_INTERFACE_VERSION, &driver), KX_ERR_ALREADY_OPEN);
    EXPECT_EQ(KxOpenDriver(KX_INTERFACE_VERSION, nullptr), KX_ERR_PARAMETER);
}

// Walks through the order that closing requires: the driver is refused while the camera is open,
// accepted after the camera is closed, and refused again once its own record has been cleared.
TEST_F(KxChecksTest, CloseDriverRefusesWhileACameraIsOpen) {
    OpenConnected();
    const KxDriver before = driver;
    EXPECT_EQ(KxCloseDriver(&driver), KX_ERR_NOT_OPEN);
    EXPECT_EQ(0, std::memcmp(&driver, &before, sizeof driver));
    EXPECT_EQ(KxCloseCamera(&record), KX_OK);
    EXPECT_EQ(KxCloseDriver(&driver), KX_OK);
    // The unary plus hands the macro a plain value, not a reference to the record's field.
    EXPECT_EQ(+driver.driverOpen, 0u);
    EXPECT_EQ(KxCloseDriver(&driver), KX_ERR_NOT_OPEN);
}

TEST_F(KxChecksTest, PortOutsideOneToFourOpensComOneAndIsWrittenBack) {
    // One value from each side of the valid range 1 to 4.
    for (SHORT given : {SHORT{0}, SHORT{7}}) {
        openedPorts.clear();
        record.port = given;
        ASSERT_EQ(Open(), KX_OK) << given;
        EXPECT_EQ(+record.port, 1);
        EXPECT_EQ(openedPorts, (std::vector<std::string>{"COM1"}));
        // Needed inside the loop: with the camera still open, the second pass would get
        // KX_ERR_ALREADY_OPEN.
        ASSERT_EQ(KxCloseCamera(&record), KX_OK);
    }
}

TEST_F(KxChecksTest, OpenCameraRefusals) {
    // No case of the selector switch matches 5, so no back end is tried.
    EXPECT_EQ(Open(5), KX_ERR_UNSUPPORTED);
    record.name = nullptr;
    EXPECT_EQ(Open(), KX_ERR_PARAMETER);
    record.name = nameBuffer;
    OpenConnected();
    EXPECT_EQ(KxOpenCamera(&record), KX_ERR_ALREADY_OPEN);
    KxDriver closed{};
    // A copy of the open camera's record with only the driver exchanged. Its driverOpen of 0 is
    // tested before cameraOpen, hence KX_ERR_NOT_READY.
    KxCamera other = record;
    other.driver = &closed;
    EXPECT_EQ(KxOpenCamera(&other), KX_ERR_NOT_READY);
    EXPECT_EQ(KxOpenCamera(nullptr), KX_ERR_PARAMETER);
}

TEST_F(KxChecksTest, AutomaticSelectorFallsBackToZolkKeepingTheSelector) {
    // A silent camera makes the Tarq attempt fail with something other than boot mode, and only
    // then is the Zolk attempt made.
    camera.silent = true;
    // No Zolk camera answers either (no port for the Zolk back end here).
    EXPECT_EQ(Open(KX_SELECT_AUTOMATIC), KX_ERR_NO_CAMERA);
    // The type was stored before the second attempt and stays after its failure, which shows that
    // the Zolk back end was really tried.
    EXPECT_EQ(+driver.cameraType, static_cast<ULONG>(KX_CAMERA_TYPE_ZOLK));
    EXPECT_EQ(+record.selector, static_cast<ULONG>(KX_SELECT_AUTOMATIC));
    EXPECT_EQ(+record.backend, nullptr);
}

TEST_F(KxChecksTest, StatePointerAndOpenFlagsAreChecked) {
    KxStatus status{};
    // The record's backend pointer is still null here, so the camera check stops at the parameter
    // error before it looks at the flags.
    EXPECT_EQ(KxGetStatus(&record, &status, nullptr), KX_ERR_PARAMETER);  // never opened
    EXPECT_EQ(KxCloseCamera(&record), KX_ERR_PARAMETER);
    EXPECT_EQ(KxGetStatus(nullptr, &status, nullptr), KX_ERR_PARAMETER);
    OpenConnected();
    // The flags are changed by hand, one at a time, while the backend pointer stays set. A closed
    // camera gives KX_ERR_NOT_READY from an ordinary export but KX_ERR_NOT_OPEN from
    // KxCloseCamera.
    driver.cameraOpen = 0;
    EXPECT_EQ(KxGetStatus(&record, &status, nullptr), KX_ERR_NOT_READY);
    EXPECT_EQ(KxCloseCamera(&record), KX_ERR_NOT_OPEN);
    driver.cameraOpen = 1;
    driver.driverOpen = 0;
    EXPECT_EQ(KxCloseCamera(&record), KX_ERR_NOT_READY);
    // Both flags must be back at 1 for the real close below to be accepted.
    driver.driverOpen = 1;
    EXPECT_TRUE(port->transmissions.empty());
    ASSERT_EQ(KxCloseCamera(&record), KX_OK);
    EXPECT_EQ(KxGetStatus(&record, &status, nullptr), KX_ERR_PARAMETER);  // closed
}

TEST_F(KxChecksTest, InaccessibleRecordsAreRefusedBeforeUse) {
    OpenConnected();
    ProtectedPage page;
    // The page holds a copy of a record that would pass every other camera test, so access alone
    // decides the result.
    KxCamera* readOnly = page.Hold(record);
    page.Protect(PROT_READ);
    EXPECT_EQ(KxResetCamera(readOnly), KX_ERR_PARAMETER);  // write form
    // The same page then stands in for other record types. Only its access matters, because a
    // refused record is never read as that type.
    auto* readOnlySettings = reinterpret_cast<KxImageProcessing*>(readOnly);
    EXPECT_EQ(KxGetImageProcessing(&record, readOnlySettings), KX_ERR_PARAMETER);
    // The read form accepts a read-only page, so refusing the camera record or the settings to be
    // read takes a page with no access at all.
    page.Protect(PROT_NONE);
    EXPECT_EQ(KxGetImageProcessing(readOnly, nullptr), KX_ERR_PARAMETER);
    EXPECT_EQ(KxSetImageProcessing(&record, readOnlySettings), KX_ERR_PARAMETER);
    EXPECT_EQ(KxGetStatus(&record, reinterpret_cast<KxStatus*>(readOnly), nullptr),
              KX_ERR_PARAMETER);
    EXPECT_EQ(KxOpenDriver(KX_INTERFACE_VERSION, reinterpret_cast<KxDriver*>(readOnly)),
              KX_ERR_PARAMETER);
    EXPECT_EQ(KxCloseCamera(readOnly), KX_ERR_PARAMETER);
    EXPECT_TRUE(port->transmissions.empty());
}

TEST_F(KxChecksTest, OutputBufferRulesAreCheckedWithoutTalkingToTheCamera) {
    OpenConnected();
    KxPictInfo info{};
    info.width = 756;
    info.height = 504;
    info.fileSize = 1000;
    info.nativeSize = 1000;
    // The strip size is 4536 bytes, far less than the 1143072 of the whole picture at three bytes
    // a pixel.
    info.stripSize = 3 * 1512;
    std::vector<uint8_t> nativeBytes(1000, 0), rgbBytes(756 * 504 * 3);
    // The mark has to be right, or KxProcNativePicture would refuse the file before it reached the
    // output buffer.
    nativeBytes[0] = nativeBytes[1] = 'M';
    KxBuffer native{nativeBytes.data(), 1000, nullptr, 0};
    // Declares one byte less than the whole picture needs, 1143071 in place of 1143072.
    KxBuffer rgb{rgbBytes.data(), static_cast<LONG>(rgbBytes.size()) - 1, nullptr, 0};
    KxProgress progress{nullptr, 0};
    EXPECT_EQ(KxGetCameraPicture(&record, &info, &native, &rgb, &progress), KX_ERR_PARAMETER);
    EXPECT_EQ(KxProcNativePicture(&record, &info, &native, &rgb, &progress), KX_ERR_PARAMETER);

    auto strip = [](void*, ULONG, ULONG, ULONG) -> LONG { return 1; };
    KxBuffer stripNative{nativeBytes.data(), 1000, strip, 0};
    // The output buffer is now exactly large enough, which leaves the strip callback on the native
    // buffer as the only reason to refuse.
    rgb.size += 1;
    EXPECT_EQ(KxGetCameraPicture(&record, &info, &stripNative, &rgb, &progress), KX_ERR_PARAMETER);
    // One byte short of the fileSize of 1000; the size is put back before the next case.
    native.size = 999;
    EXPECT_EQ(KxGetCameraPicture(&record, &info, &native, &rgb, &progress), KX_ERR_PARAMETER);
    native.size = 1000;
    EXPECT_EQ(KxGetCameraPicture(&record, &info, &native, &rgb, nullptr), KX_ERR_PARAMETER);

    // With a strip callback the strip size is enough.
    KxBuffer strips{rgbBytes.data(), 3 * 1512 - 1, strip, 0};
    EXPECT_EQ(KxProcNativePicture(&record, &info, &native, &strips, &progress), KX_ERR_PARAMETER);
    EXPECT_TRUE(port->transmissions.empty());
}

TEST_F(KxChecksTest, NativeFileMustStartWithMM) {
    OpenConnected();
    // The mark of a little-endian TIFF. The buffer is longer than two bytes, so the size is not
    // what gets it refused.
    char bytes[16] = "II*";
    KxBuffer native{bytes, sizeof bytes, nullptr, 0};
    LONG type = 0;
    EXPECT_EQ(KxGetNativeCameraType(&record, &native, &type), KX_ERR_PARAMETER);
    KxPictInfo info{};
    EXPECT_EQ(KxGetNativePictInfo(&record, &native, 0, &info, nullptr), KX_ERR_PARAMETER);
}

TEST_F(KxChecksTest, NativeCameraTypeFollowsTheFileFamily) {
    OpenConnected();
    // A TIFF without a Model entry is a Tarq file.
    uint8_t tarq[14] = {'M', 'M', 0, 42, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0};
    KxBuffer native{tarq, sizeof tarq, nullptr, 0};
    LONG type = 0;
    ASSERT_EQ(KxGetNativeCameraType(&record, &native, &type), KX_OK);
    EXPECT_EQ(type, KX_CAMERA_TYPE_TARQ);

    std::vector<uint8_t> zolk(kZolkFixedSize + 64, 0);
    KxPictInfo info{};
    // The header builder is told the same length as the buffer it writes into.
    info.fileSize = static_cast<ULONG>(zolk.size());
    const double matrix[kTarqMatrixElements] = {};
    const uint8_t table[kNativeTableSize] = {};
    ASSERT_EQ(NativeBuildZolkHeader(info, NativeZolkShot{}, zolk, false, matrix, table), KX_OK);
    native = KxBuffer{zolk.data(), static_cast<LONG>(zolk.size()), nullptr, 0};
    ASSERT_EQ(KxGetNativeCameraType(&record, &native, &type), KX_OK);
    EXPECT_EQ(type, KX_CAMERA_TYPE_ZOLK);

    // The family test stays inside the buffer's size.
    native.size = 9;
    EXPECT_EQ(KxGetNativeCameraType(&record, &native, &type), KX_ERR_PARAMETER);
}

TEST_F(KxChecksTest, NativeOwnerComesFromTheFile) {
    OpenConnected();
    // IFD0 with one entry: Copyright, ASCII, "AB" in the value field.
    uint8_t file[26] = {'M', 'M', 0, 42, 0, 0, 0, 8, 0, 1, 0x82, 0x98, 0, 2, 0, 0, 0, 3, 'A', 'B'};
    KxBuffer native{file, sizeof file, nullptr, 0};
    char owner[KX_OWNER_SIZE];
    // Filled with a visible character, so the comparison below passes only if the export writes
    // the terminating zero itself.
    std::memset(owner, '?', sizeof owner);
    ASSERT_EQ(KxGetNativeOwner(&record, &native, owner), KX_OK);
    EXPECT_STREQ(owner, "AB");

    EXPECT_EQ(KxGetNativeOwner(&record, &native, nullptr), KX_ERR_PARAMETER);
    // The entry covers offsets 10 to 21, so a file of 20 bytes cuts it off inside its value field.
    native.size = 20;  // the entry no longer fits
    EXPECT_EQ(KxGetNativeOwner(&record, &native, owner), KX_ERR_PARAMETER);
    file[0] = 'I';
    // The full size returns together with the broken mark, so the mark alone causes the last
    // refusal.
    native.size = sizeof file;
    EXPECT_EQ(KxGetNativeOwner(&record, &native, owner), KX_ERR_PARAMETER);
}

TEST_F(KxChecksTest, OutputWindowIsNeverImplemented) {
    // Even a null argument gets this code and not the parameter error.
    EXPECT_EQ(KxGetOutputWindow(nullptr), KX_ERR_NOT_IMPLEMENTED);
    EXPECT_EQ(KxSetOutputWindow(&record), KX_ERR_NOT_IMPLEMENTED);
}

TEST_F(KxChecksTest, TarqOnlyExportsRefuseAZolkCamera) {
    // A Zolk camera as the records show it; its state is never reached.
    int zolkState = 0;
    // Set by hand so that the camera checks pass and the refusal comes from the dispatch. The
    // backend pointer only has to be non-null, so the address of a local will do.
    driver.cameraType = KX_CAMERA_TYPE_ZOLK;
    driver.cameraOpen = 1;
    record.selector = KX_SELECT_ZOLK;
    record.backend = &zolkState;
    KxPreviewInfo preview{};
    KxBuffer raw{nameBuffer, sizeof nameBuffer, nullptr, 0};
    KxProgress progress{nullptr, 0};
    EXPECT_EQ(KxPreviewGetInfo(&record, &preview), KX_ERR_UNSUPPORTED);
    EXPECT_EQ(KxPreviewGetPicture(&record, &raw, &raw, &progress), KX_ERR_UNSUPPORTED);
    EXPECT_EQ(KxPreviewStore(&record, 0, nullptr, nullptr), KX_ERR_UNSUPPORTED);
    EXPECT_EQ(KxPreviewErase(&record), KX_ERR_UNSUPPORTED);
    // The odd argument does not matter, because the back end that would receive it is never
    // called.
    EXPECT_EQ(KxCopyMemToCard(&record, -1), KX_ERR_UNSUPPORTED);
    // The record must not keep the address of a local beyond this test, and the flag goes back to
    // closed with it.
    record.backend = nullptr;
    driver.cameraOpen = 0;
}

TEST_F(KxChecksTest, MemFreeReleasesHostBlocksOnly) {
    EXPECT_EQ(KxMemFree(nullptr), KX_ERR_PARAMETER);
    void* block = nullptr;
    ASSERT_EQ(DosAllocMem(&block, 18432, PAG_COMMIT | PAG_READ | PAG_WRITE), 0u);
    EXPECT_EQ(KxMemFree(block), KX_OK);
    // The address of a local variable was not obtained from DosAllocMem, so the release fails and
    // is reported as the internal error.
    int notABlock = 0;
    EXPECT_EQ(KxMemFree(&notABlock), KX_ERR_INTERNAL);
}

}  // namespace
}  // namespace velmora::tarq::testing
