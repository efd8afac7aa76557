// Error boxes always reach stderr, converted from Shift-JIS to UTF-8.
#include <gtest/gtest.h>

#include <string>

#include "os/os.h"

namespace {

TEST(OsMessageBoxTest, WritesTheBoxToStderrInUtf8) {
    testing::internal::CaptureStderr();
    // "タビモラ" and "エラーコード：207" in Shift-JIS; not windowed, so no desktop box appears.
    Os::ShowMessageBox("\x83\x5E\x83\x72\x83\x82\x83\x89", "\x83G\x83\x89\x81[\x83R\x81[\x83h\x81\x46" "207", false);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              reinterpret_cast<const char*>(u8"タビモラ: エラーコード：207\n"));
}

}  // namespace
